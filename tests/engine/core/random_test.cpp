#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// What three users of random choices draw, made in this order after a seed.
std::vector<unsigned> Draws(std::uint32_t seed) {
    engine::SeedRandom(seed);
    std::vector<unsigned> out;
    for (int user = 0; user < 3; ++user) {
        std::mt19937 g = engine::NewRandomGenerator();
        out.push_back(static_cast<unsigned>(g()));
    }
    return out;
}
} // namespace

// A scripted run sets the seed so that it plays the same game again; each user gets a generator of its
// own, and another seed gives another game.
TEST(Random, TheSameSeedMakesTheSameGeneratorsAndAnotherSeedOthers) {
    const auto first = Draws(7);
    EXPECT_EQ(Draws(7), first);
    EXPECT_NE(first[0], first[1]) << "users do not share one stream";
    EXPECT_NE(Draws(8), first);
}
