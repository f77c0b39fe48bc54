/*
 * Runs small presentation components in scenes written as text and checks what they do to scales,
 * child order, labels and a shared reference. Each test loads its objects, advances a set number
 * of frames, often with a fixed step, and compares the result with values worked out by hand. Some
 * tests stop game time to tell components that follow real time from those that wait. The frames
 * matter, because the components do their work as frames pass and not during loading.
 */
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/presentation/PulseBySin.h"
#include "shell/presentation/SelectionOrdering.h"
#include "shell/presentation/SimpleFpsMeter.h"
#include "shell/presentation/WorldSpriteFullScreen.h"
#include "shell/presentation/backg.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace app;

namespace {

// Scenes authored as data, as the game's scenes are.
class SceneComponents : public enginetest::EngineTest {
protected:
    void Load(const std::string& objects) {
        assets.Write("scenes/S.json", R"({"objects": )" + objects + "}");
        // Starts the engine only if the test has not done so already, which lets a test set the
        // screen size before its scene loads.
        if (!engineInstance) StartEngine();
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("S")) << engineInstance->Scenes().LastError();
    }
    engine::Object* Find(const std::string& path) { return World().Find(path); }
};

TEST_F(SceneComponents, PulseBySinCompletesAPulseInTwoSecondsAtHalfAPulsePerSecond) {
    // Phase 3π/2: the pulse starts at `start`.
    Load(R"([{"name": "Star", "components": [{"type": "PulseBySin", "start": [1, 1, 1], "target": [2, 3, 1],
                                              "time": 0.5, "a": 4.712389}]}])");
    engine::Object* star = Find("/Star");
    const float dt = 0.05f;
    engine::Time::SetTimeScale(0); // real time by default: a paused game still pulses
    // Twenty frames of 0.05 are one second, half a turn at 0.5 pulses per second. The phase goes
    // from 3π/2 to 5π/2, its sine from -1 to 1, and the scale from start to target.
    Frames(20, dt);
    EXPECT_NEAR(star->localScale.x, 2, 1e-3);
    EXPECT_NEAR(star->localScale.y, 3, 1e-3);
    Frames(10, dt);
    // A further quarter turn brings the sine to 0, the midpoint between start and target: for y,
    // (1 + 3) / 2 = 2.
    EXPECT_NEAR(star->localScale.y, 2, 1e-3) << "half way back";
    Frames(10, dt);
    EXPECT_NEAR(star->localScale.x, 1, 1e-3);
    EXPECT_NEAR(star->localScale.y, 1, 1e-3);
    auto* pulse = star->GetComponent<PulseBySin>();
    // After a full turn the phase would be 3π/2 + 2π, about 11, if it were not wrapped.
    EXPECT_GE(pulse->a, 0);
    EXPECT_LT(pulse->a, 2 * engine::kPi) << "the phase stays within a turn";

    // The time scale is still 0, so switching to game time freezes the pulse where it is.
    pulse->useUnscaledTime = false;
    const engine::Vec3 before = star->localScale;
    Frames(10, dt);
    EXPECT_EQ(star->localScale, before) << "on game time it waits for the pause to end";
}

TEST_F(SceneComponents, WorldSpriteFullScreenSpansTheScreenWidth) {
    StartEngine().SetScreenSize({1920, 1080});
    Load(
        R"([{"name": "City", "scale": [1, 1, 5], "components": [{"type": "WorldSpriteFullScreen", "_spriteSize": [1300, 700]}]},
             {"name": "Far", "components": [{"type": "WorldSpriteFullScreen", "_spriteSize": [1300, 700], "_transform": "/Other",
                                             "_cameraSize": 5, "_pixelsPerUnit": 50}]},
             {"name": "Other"},
             {"name": "Blank", "components": [{"type": "WorldSpriteFullScreen"}]}])");
    Frames(1);
    const engine::Vec3 s = Find("/City")->localScale;
    // The screen ratio is 1920 / 1080 = 1.7778 and the sprite is 1300 / 100 = 13 units wide. The
    // view is 2 x 6.5 = 13 units high, so the scale equals the ratio.
    EXPECT_NEAR(s.x, 1.7778f, 1e-4) << "1.7778 x 2 x 6.5 / 13";
    EXPECT_NEAR(s.y, 1.7778f, 1e-4);
    EXPECT_EQ(s.z, 1) << "z comes from _scale";
    // With 50 pixels per unit the sprite is 1300 / 50 = 26 units wide, giving 1.7778 x 10 / 26,
    // about 0.684. Far itself keeps its scale, as the next check shows.
    EXPECT_NEAR(Find("/Other")->localScale.x, 1.7778f * 2 * 5 / 26, 1e-4) << "applied to _transform";
    EXPECT_EQ(Find("/Far")->localScale, engine::Vec3::One());
    EXPECT_EQ(Find("/Blank")->localScale, engine::Vec3::One()) << "no sprite width: left alone, no infinite scale";

    engineInstance->SetScreenSize({1080, 1920});
    Frames(1);
    // Turned upright, the ratio is 1080 / 1920 = 0.5625, and the scale is again equal to it.
    EXPECT_NEAR(Find("/City")->localScale.x, 0.5625f, 1e-4) << "follows the screen as it turns";
}

TEST_F(SceneComponents, SelectionOrderingDrawsTheNearestDollLast) {
    Load(R"([{"name": "Carousel", "children": [
                {"name": "Label"},
                {"name": "Near", "position": [1, 0]},
                {"name": "Far", "position": [-9, 0]},
                {"name": "Mid", "position": [0, 4]}],
              "components": [{"type": "SelectionOrdering", "dolls": ["Near", "Far", "Mid"], "center": "/Center"}]},
             {"name": "Center", "position": [0, 0]}])");
    Frames(1);
    auto index = [&](const char* name) { return Find(std::string("/Carousel/") + name)->SiblingIndex(); };
    // The distances to the center are 9, 4 and 1, and the farthest comes first. Label is not among
    // the listed dolls and ends up behind them in the order, although it was the first child.
    EXPECT_EQ(index("Far"), 0);
    EXPECT_EQ(index("Mid"), 1);
    EXPECT_EQ(index("Near"), 2);
    EXPECT_EQ(index("Label"), 3);

    // Far is now 0.5 from the center, nearer than Near at 1, so it moves from first to last of the
    // dolls.
    Find("/Carousel/Far")->localPosition = {0.5f, 0};
    Frames(1);
    EXPECT_EQ(index("Mid"), 0);
    EXPECT_EQ(index("Near"), 1);
    EXPECT_EQ(index("Far"), 2) << "reordered every frame as the dolls move";
}

TEST_F(SceneComponents, SimpleFpsMeterShowsTheRealFrameRateTopLeft) {
    Load(R"([{"name": "Meter", "components": [{"type": "SimpleFpsMeter"}]}])");
    engine::Time::SetTimeScale(0);
    Frames(2, 0.05f);
    auto* meter = Find("/Meter")->GetComponent<SimpleFpsMeter>();
    // 1 / 0.05 = 20, measured on real time, since game time is stopped.
    EXPECT_EQ(meter->_fps, 20);
    engine::Text* label = meter->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "20");
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->alignment, engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(label->fontSize, 1080 / 18);
    const engine::RectF r = label->Rect()->ScreenRect(); // origin bottom-left, screen 1080 x 1920
    EXPECT_NEAR(r.x, 0, 1e-3);
    // The origin is at the bottom, so a box 135 high touching the top of a 1920 screen starts at
    // 1785.
    EXPECT_NEAR(r.y, 1920 - 135, 1e-3);
    EXPECT_NEAR(r.w, 135, 1e-3);
    EXPECT_NEAR(r.h, 135, 1e-3);
    EXPECT_EQ(label->GetObject()->GetComponentInParent<engine::Canvas>()->sortingOrder,
              SimpleFpsMeter::kOverlaySortingOrder);

    meter->SetEnabled(false);
    EXPECT_FALSE(label->GetObject()->ActiveInHierarchy()) << "the label goes with the meter";
    meter->SetEnabled(true);
    EXPECT_TRUE(label->GetObject()->ActiveInHierarchy());

    engine::Object* copy = engine::Instantiate(*Find("/Meter"));
    Frames(1);
    // Instantiating also copies the overlay child. The new meter must adopt it, or it would create
    // a second one and show two labels.
    EXPECT_EQ(copy->ChildCount(), 1u) << "a copy takes over the copied overlay";
    // The label sits two levels below the meter, and its grandparent must be the copy, not the
    // original.
    EXPECT_EQ(copy->GetComponent<SimpleFpsMeter>()->Label()->GetObject()->Parent()->Parent(), copy);
}

TEST_F(SceneComponents, BackgStoresItsObjectWhenItStarts) {
    Load(R"([{"name": "CityPicture", "components": [{"type": "backg"}]}])");
    // Loading alone must leave the reference empty; the first frame is what starts the component.
    EXPECT_EQ(backg::BG().Get(), nullptr) << "set when it starts, not when it is set up";
    Frames(1);
    EXPECT_EQ(backg::BG().Get(), Find("/CityPicture"));
}

} // namespace
