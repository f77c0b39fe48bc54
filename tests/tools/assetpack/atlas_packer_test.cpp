/*
 * Packs lists of sprite sizes and checks the geometry of the result, not exact positions, so
 * another packing order passes as long as pages keep to 2048, sprites keep their ring and none
 * overlap. Placements are matched to sizes by index: placement i belongs to size i. The random
 * lists use fixed seeds, so a failure can be repeated.
 */
#include "tools/assetpack/AtlasPacker.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using assetpack::PackAtlas;
using assetpack::PackSize;

// Both bounds are inclusive. Braces evaluate left to right, so the first side is drawn before the
// second and the list for a seed does not depend on the compiler's argument order.
std::vector<PackSize> RandomSizes(int count, int minSide, int maxSide, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(minSide, maxSide);
    std::vector<PackSize> sizes;
    for (int i = 0; i < count; ++i) sizes.push_back({side(rng), side(rng)});
    return sizes;
}

TEST(AtlasPacker, PlacementsStayOnTheirPageAndApart) {
    struct Case {
        const char* what;
        std::vector<PackSize> sizes;
        size_t expectedPages;
    };
    const Case cases[] = {
        {"one sprite", {{10, 20}}, 1},
        {"same sizes", std::vector<PackSize>(40, PackSize{64, 64}), 1},
        {"mixed small", RandomSizes(200, 1, 90, 7), 1},
        {"largest that fits", {{2046, 2046}}, 1},
        {"more than a page", RandomSizes(150, 200, 400, 11), 0}, // 0: more than one
        {"two full pages", {{2046, 2046}, {2046, 2046}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = PackAtlas(c.sizes, 2048, 2);
        ASSERT_EQ(result.placements.size(), c.sizes.size());
        if (c.expectedPages)
            EXPECT_EQ(result.pages.size(), c.expectedPages);
        else
            EXPECT_GT(result.pages.size(), 1u);
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const auto& p = result.placements[i];
            // A negative page turns into a huge size_t and fails here too, before it can index
            // pages.
            ASSERT_LT(static_cast<size_t>(p.page), result.pages.size());
            const auto& page = result.pages[p.page];
            EXPECT_LE(page.width, 2048);
            EXPECT_LE(page.height, 2048);
            // One pixel of ring to every page edge.
            EXPECT_GE(p.x, 1);
            EXPECT_GE(p.y, 1);
            // The largest sprite leaves no slack: 1 + 2046 + 1 = 2048.
            EXPECT_LE(p.x + c.sizes[i].width + 1, page.width);
            EXPECT_LE(p.y + c.sizes[i].height + 1, page.height);
        }
        // Sprites grown by their one-pixel ring never overlap.
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            for (size_t j = i + 1; j < c.sizes.size(); ++j) {
                const auto& a = result.placements[i];
                const auto& b = result.placements[j];
                if (a.page != b.page) continue;
                // Two rings lie between neighbours: a 64 wide sprite at x = 1 lets the next start
                // at 1 + 64 + 2 = 67. A gap on one axis is enough.
                const bool apart = a.x + c.sizes[i].width + 2 <= b.x || b.x + c.sizes[j].width + 2 <= a.x ||
                                   a.y + c.sizes[i].height + 2 <= b.y || b.y + c.sizes[j].height + 2 <= a.y;
                ASSERT_TRUE(apart) << "sprites " << i << " and " << j;
            }
        }
    }
}

TEST(AtlasPacker, SmallSetsGetASmallPage) {
    const auto result = PackAtlas(std::vector<PackSize>(16, PackSize{30, 30}), 2048, 2);
    ASSERT_EQ(result.pages.size(), 1u);
    // Sixteen 32 px cells fit 128x128; a 2048-wide strip would waste the page.
    EXPECT_LE(static_cast<long long>(result.pages[0].width) * result.pages[0].height, 256LL * 256);
}

TEST(AtlasPacker, FitsPageCountsThePadding) {
    // 2046 plus a pixel on both sides is exactly 2048; 2047 would need 2049. A zero side is
    // refused as well.
    EXPECT_TRUE(assetpack::FitsPage({2046, 10}));
    EXPECT_FALSE(assetpack::FitsPage({2047, 10}));
    EXPECT_FALSE(assetpack::FitsPage({0, 10}));
}

} // namespace
