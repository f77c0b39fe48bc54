// Random and mutated texts through the configuration reader: each one parses or is refused with a
// LoadError naming the resource; nothing else escapes. A fixed seed keeps the run repeatable; the
// libFuzzer target (fuzz/) explores further.
#include "services/config/AppConfig.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace services;

namespace {

std::string PackagedConfig() {
    std::ifstream in(BV_SOURCE_DIR "/assets/AppConfig/com.glimmerwear.brightvale.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Mutate(std::string text, std::mt19937& rng) {
    static const std::string pieces[] = {"{",           "}",           "[",    "]",   ",",    ":",
                                         "\"",          "null",        "true", "-1",  "1e40", "3000000000",
                                         "\"STORE_X\"", "\"\\u0000\"", "\xff", "0.5", "{}",   "[]"};
    std::uniform_int_distribution<int> op(0, 3);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (op(rng)) {
        case 0:
            text[at] = static_cast<char>(rng() & 0xff);
            break; // flip a byte
        case 1:
            text.erase(at, 1 + rng() % 16);
            break; // cut
        case 2:
            text.insert(at, pieces[rng() % std::size(pieces)]);
            break; // insert a token
        case 3:
            text.resize(at);
            break; // truncate
        }
    }
    return text;
}

void Feed(const std::string& text, int& parsed, int& refused) {
    try {
        (void)ParseAppConfig(text, "AppConfig/fuzz");
        ++parsed;
    } catch (const engine::LoadError& e) {
        EXPECT_EQ(e.File(), "AppConfig/fuzz");
        EXPECT_FALSE(e.Place().empty());
        ++refused;
    }
}

} // namespace

TEST(AppConfigRandomInput, MutatedConfigurationsParseOrAreRefused) {
    const std::string base = PackagedConfig();
    ASSERT_FALSE(base.empty());
    std::mt19937 rng(20240611);
    int parsed = 0, refused = 0;
    for (int i = 0; i < 400; ++i) Feed(Mutate(base, rng), parsed, refused);
    // Both outcomes occur, so the mutations reach past the syntax check.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

TEST(AppConfigRandomInput, RandomBytesAreRefused) {
    std::mt19937 rng(7);
    int parsed = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        std::string text(rng() % 64, '\0');
        for (char& ch : text) ch = static_cast<char>(rng() & 0xff);
        Feed(text, parsed, refused);
    }
    EXPECT_GT(refused, 0);
}
