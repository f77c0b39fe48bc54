/*
 * Draws every new generator's seed from one shared engine, under one mutex so that reseeding and
 * drawing cannot interleave.
 */
#include "engine/core/Random.h"

#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;

std::mt19937& Seeds() {
    static std::mt19937 seeds{std::random_device{}()};
    return seeds;
}
} // namespace

void SeedRandom(std::uint32_t seed) {
    std::lock_guard lock(g_mutex);
    Seeds().seed(seed);
}

std::mt19937 NewRandomGenerator() {
    std::lock_guard lock(g_mutex);
    return std::mt19937{Seeds()()};
}

} // namespace engine
