// The dress-up tap source: presses reach the world only where no UI is, whichever canvas the UI is on.
#include "engine/ui/UiFixture.h"
#include "game/dressup/TouchScreen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TouchScreenTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartWithCanvas();
        button = AddImage("Button", canvas, {0, 700}, {400, 200})->GetComponent<RectTransform>();
        // A panel on a canvas of its own over the dolls, as the rating panel is.
        Object* rating = Object::Create("RatingCanvas");
        rating->AddComponent<Canvas>()->sortingOrder = 5;
        rating->AddComponent<CanvasScaler>();
        rating->AddComponent<RectTransform>();
        panel = AddImage("Panel", rating, {0, -400}, {800, 600})->GetComponent<RectTransform>();

        Object* o = Object::Create("TouchScreen");
        o->SetActive(false);
        touch = o->AddComponent<game::TouchScreen>();
        touch->rootUICanvas = canvas->GetComponent<Canvas>();
        o->SetActive(true);
        downs = touch->OnTouchDownEvent.Subscribe([this](Vec3) { ++down; });
        taps = touch->OnTapEvent.Subscribe([this](Vec3) { ++tap; });
    }

    RectTransform* button = nullptr;
    RectTransform* panel = nullptr;
    game::TouchScreen* touch = nullptr;
    Subscription downs, taps;
    int down = 0, tap = 0;
};

TEST_F(TouchScreenTest, APressOverAnyCanvasStaysOutOfTheWorld) {
    struct Case {
        const char* name;
        Vec2 at;
        bool reachesWorld;
    };
    const Case places[] = {
        {"nothing there", {540, 1500}, true},
        {"the screen's own canvas", Centre(button), false},
        {"a panel on another canvas", Centre(panel), false},
    };
    for (const int pointer : {0, 1}) { // the mouse, then a finger
        for (const Case& c : places) {
            down = tap = 0;
            Down(c.at, pointer);
            Up(c.at, pointer);
            const char* who = pointer == 0 ? "mouse" : "touch";
            EXPECT_EQ(down, c.reachesWorld ? 1 : 0) << who << " over " << c.name;
            EXPECT_EQ(tap, c.reachesWorld ? 1 : 0) << who << " over " << c.name;
        }
    }
}

} // namespace
