// Random and mutated priority documents through the reader and the applier: nothing throws, a
// document that reads back holds only what the text said, and applying it always splits the
// adapters completely. A fixed seed keeps the run repeatable; the libFuzzer target (fuzz/ads)
// explores further.
#include "ads/core/PriorityInfoFile.h"
#include "ads/core/RemotePriorityAndDisabling.h"
#include "ads/support/AdsTestSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace {

// Applies one to five edits at random places: overwrite a byte, erase 1 to 12 bytes, insert a
// fragment, or cut the text off. Starting from a valid document keeps many results close to valid,
// which reaches deeper than pure noise.
std::string Mutate(std::string text, std::mt19937& rng) {
    // Fragments that shift the JSON structure or strain string handling: an escaped NUL, bytes
    // that are not valid UTF-8, unclosed brackets, an escaped quote.
    static const std::string pieces[] = {"{",       "}",        "[",    "]",  ",",         ":",
                                         "\"",      "null",     "true", "1",  "\"admob\"", "\"ads_priority\"",
                                         "\\u0000", "\xff\xfe", "[[[[", "{}", "\"\\\"\""};
    const int edits = 1 + static_cast<int>(rng() % 5);
    // A cut at position 0 empties the text, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0:
            text[at] = static_cast<char>(rng() & 0xff);
            break;
        case 1:
            text.erase(at, 1 + rng() % 12);
            break;
        case 2:
            text.insert(at, pieces[rng() % std::size(pieces)]);
            break;
        case 3:
            text.resize(at);
            break;
        }
    }
    return text;
}

// Gives 0 to 199 bytes, so the empty document can come up too.
std::string RandomBytes(std::mt19937& rng) {
    std::string s(rng() % 200, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

} // namespace

TEST(PriorityParserRandomInput, ReadsOnlyWhatTheTextSaysAndNeverThrows) {
    engine::Log::SetConsole(false);
    const std::string seeds[] = {
        R"({"ads_priority": ["admob", "kidoz_standalone", "unityads_standalone"]})",
        R"({"ads_priority": [], "note": {"a": [1, 2, {"b": null}]}})",
        R"({"x": 1, "ads_priority": ["unityads_standalone"], "y": [true, false]})",
    };
    auto a = std::make_shared<adstest::TestAdapter>("Admob", "admob");
    auto k = std::make_shared<adstest::TestAdapter>("Kidoz", "kidoz_standalone");
    auto u = std::make_shared<adstest::TestAdapter>("UnityAds", "unityads_standalone");
    const ads::ImplList all{a, k, u};

    // The standard fixes the output of mt19937, and the draws use plain modulo rather than library
    // distributions.
    std::mt19937 rng(6031);
    int read = 0, refused = 0;
    for (int i = 0; i < 600; ++i) {
        // Each fifth document is noise (120 of the 600); the other 480 are mutated seeds, with i %
        // 3 choosing the seed.
        const std::string text = i % 5 == 4 ? RandomBytes(rng) : Mutate(seeds[i % 3], rng);
        std::optional<ads::InfoFile> doc;
        ASSERT_NO_THROW(doc = ads::TryParse(text)) << text;
        if (!doc) {
            ++refused;
            continue;
        }
        ++read;
        // What was read is exactly the text's list.
        const auto json = nlohmann::json::parse(text);
        // The second parse is strict: at() throws without the key and get() throws on an entry
        // that is not a string. A reader that accepted such a document would fail here.
        ASSERT_EQ(json.at("ads_priority").get<std::vector<std::string>>(), doc->ads_priority) << text;

        ads::ImplList used, removed;
        ASSERT_NO_THROW(ads::RemotePriorityAndDisabling::RemoveUnusedAndSort(all, used, removed, *doc));
        // Each adapter has to end up in one of the two lists, whatever the document names.
        EXPECT_EQ(used.size() + removed.size(), all.size());
        // Neighbours in the used list must stand in the same order as their ids in the document.
        // find returns the first occurrence, so a repeated id counts where it first appears.
        for (size_t j = 1; j < used.size(); ++j) {
            auto pos = [&](const ads::ImplPtr& p) {
                return std::find(doc->ads_priority.begin(), doc->ads_priority.end(), p->PriorityId());
            };
            EXPECT_LT(pos(used[j - 1]), pos(used[j])) << text;
        }
    }
    // Without these two checks the loop could pass while reaching only one of its branches.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
