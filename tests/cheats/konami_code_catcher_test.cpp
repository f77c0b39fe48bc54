#include "cheats/KonamiCodeCatcher.h"

#include <gtest/gtest.h>

namespace cheats {
namespace {

using S = SwypeType;

struct ClassifyCase {
    const char* name;
    ScreenPoint to;
    SwypeType expected;
};

// A 1080x1920 screen: the minimum swipe is 384 pixels; y grows upwards.
TEST(KonamiCodeCatcherTest, ClassifiesMovesAgainstTheMinimumInAxisOrder) {
    const int min = KonamiCodeCatcher::MinSwypeDistance(1080, 1920);
    ASSERT_EQ(min, 384);
    const ScreenPoint from{500, 500};
    const ClassifyCase cases[] = {
        {"no move", {500, 500}, S::Tap},
        {"383 up is short", {500, 883}, S::Tap},
        {"400 up", {500, 900}, S::Up},
        {"400 down", {500, 100}, S::Down},
        {"400 right", {900, 500}, S::Right},
        {"400 left", {100, 500}, S::Left},
        {"diagonal 300/300 records nothing", {800, 800}, S::None},
        {"right wins over up", {900, 900}, S::Right},
        {"up wins over left", {100, 900}, S::Up},
        {"left wins over down", {100, 100}, S::Left},
        {"down alone past the minimum", {600, 100}, S::Down},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KonamiCodeCatcher::Classify(from, c.to, min), c.expected) << c.name;
    }
}

const KonamiCodeCatcher::Code kCode = {S::Up,    S::Up,   S::Down,  S::Down, S::Left,
                                       S::Right, S::Left, S::Right, S::Tap,  S::Tap};

TEST(KonamiCodeCatcherTest, WindowOfTenSlidesByOne) {
    int toggles = 0;
    KonamiCodeCatcher catcher(kCode, [&] { ++toggles; });
    // One stray gesture first: the eleventh gesture completes the code.
    EXPECT_FALSE(catcher.Record(S::Tap));
    for (std::size_t i = 0; i < kCode.size(); ++i) {
        EXPECT_EQ(catcher.Record(kCode[i]), i + 1 == kCode.size()) << i;
    }
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(catcher.Swypes().size(), 10U);
    // The window is kept: the twelfth gesture compares it shifted by one and does not match.
    EXPECT_FALSE(catcher.Record(S::Up));
    EXPECT_EQ(catcher.Swypes().size(), 10U);
    EXPECT_EQ(catcher.Swypes().front(), S::Up);
    EXPECT_EQ(catcher.Swypes().back(), S::Up);
    EXPECT_EQ(toggles, 1);
    // A long diagonal is not recorded at all.
    EXPECT_FALSE(catcher.Record(S::None));
    EXPECT_EQ(catcher.Swypes().back(), S::Up);
}

TEST(KonamiCodeCatcherTest, PressAndReleaseFramesRecordOneGesture) {
    KonamiCodeCatcher catcher(kCode, nullptr);
    catcher.SetScreenSize(1080, 1920);
    catcher.Update(true, {100, 100});
    catcher.Update(true, {300, 300}); // still held: nothing yet
    EXPECT_TRUE(catcher.Swypes().empty());
    catcher.Update(false, {100, 600});
    ASSERT_EQ(catcher.Swypes().size(), 1U);
    EXPECT_EQ(catcher.Swypes().back(), S::Up);
    catcher.Update(false, {100, 600}); // released frames after the first add nothing
    EXPECT_EQ(catcher.Swypes().size(), 1U);
}

} // namespace
} // namespace cheats
