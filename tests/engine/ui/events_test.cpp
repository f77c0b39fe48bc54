/*
 * Sends presses, drags, taps and wheel turns to controls on a canvas built in code and checks how
 * the controls answer. The fixture's pointer helpers inject one event and run one frame, so a
 * check between two calls sees the state in between; where several events must arrive before a
 * frame, or a wheel event is needed, the test injects them itself. Clicks are counted in local
 * variables that listeners write to. StartWithCanvas comes first in each test: it makes the engine
 * and sets the settle time to 0. The screen is 1080x1920, so the canvas centre is at (540, 960).
 */
#include "UiFixture.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;

namespace uievents {

// Watches presses beside a button on the same object (a long-press card does).
class PressWatcher : public Component, public IPointerDownHandler, public IPointerUpHandler {
    BV_COMPONENT(PressWatcher, Component)
public:
    int downs = 0, ups = 0;
    // Makes OnPointerDown throw after it has counted, so a failing watcher still shows that it was
    // reached.
    bool fail = false;
    void OnPointerDown(PointerEventData&) override {
        ++downs;
        if (fail) throw std::runtime_error("watcher broke");
    }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};
// Nothing to register: the watchers are added and set in code.
BV_REFLECT(PressWatcher) {}

} // namespace uievents

using uievents::PressWatcher;

class Events : public uitest::UiTest {
protected:
    // The 200x100 image is what the pointer hits. At position {0, 0} on the canvas it covers x 440
    // to 640 and y 910 to 1010. The counter must stay valid for as long as clicks can come.
    Button* AddButton(const char* name, Object* parent, Vec2 position, int* clicks) {
        Image* image = AddImage(name, parent, position, {200, 100});
        auto* b = image->GetObject()->AddComponent<Button>();
        subscriptions.push_back(b->onClick.AddListener([clicks] { ++*clicks; }));
        return b;
    }
    std::vector<Subscription> subscriptions;
};

TEST_F(Events, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    struct Case {
        const char* name;
        Vec2 down, up;
        // Runs once both buttons exist, before the press; null where the case needs no change.
        std::function<void(Button*)> setup;
        int clicks;
    };
    // The first case releases at centre + {60, 20}, another point but still within the button's
    // half size of 100x50.
    const Vec2 centre{540, 960};
    const Vec2 outside{540, 1500};
    // The middle of the second button, which is placed 300 to the right.
    const Vec2 other{540 + 300, 960};
    const Case cases[] = {
        {"press and release inside", centre, centre + Vec2{60, 20}, nullptr, 1},
        {"release outside", centre, outside, nullptr, 0},
        {"press outside, release inside", outside, centre, nullptr, 0},
        {"release over another button", centre, other, nullptr, 0},
        {"not interactable", centre, centre, [](Button* b) { b->interactable = false; }, 0},
        {"group above not interactable", centre, centre,
         [](Button* b) { b->GetObject()->Parent()->AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"button component disabled", centre, centre, [](Button* b) { b->SetEnabled(false); }, 0},
        {"covered by an image", centre, centre,
         [](Button* b) {
             // Added after the buttons under the same parent, so it lies in front of them and
             // takes the press.
             AddImage("Cover", b->GetObject()->Parent(), {0, 0}, {400, 400});
         },
         0},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so a disabled button or an added group does not reach the
        // next one.
        StartWithCanvas();
        // Gives the buttons a parent below the canvas, which the group and cover cases change.
        RectTransform* panel = AddStretched("Panel", canvas);
        int clicks = 0, otherClicks = 0;
        Button* b = AddButton("Button", panel->GetObject(), {0, 0}, &clicks);
        AddButton("Other", panel->GetObject(), {300, 0}, &otherClicks);
        if (c.setup) c.setup(b);
        Down(c.down);
        Up(c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Holds in each case, also when the release lands on this button: it did not get the
        // press.
        EXPECT_EQ(otherClicks, 0) << c.name;
        // However the press ended, neither the pressed state nor the pressed scale may be left
        // behind.
        EXPECT_FALSE(b->IsPressed()) << c.name;
        EXPECT_EQ(b->GetObject()->localScale, Vec3::One()) << c.name;
    }
}

TEST_F(Events, PressedLookWhileHeldAndPointerOverUi) {
    StartWithCanvas();
    int clicks = 0;
    Button* b = AddButton("Button", canvas, {0, 0}, &clicks);
    Frames(1);
    Down({540, 960});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FLOAT_EQ(b->GetObject()->localScale.x, b->pressedScale);
    EXPECT_EQ(b->GetObject()->GetComponent<Image>()->stateTint, b->pressedColor);
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(0));
    Up({540, 960});
    EXPECT_EQ(b->GetObject()->GetComponent<Image>()->stateTint, b->normalColor);
    EXPECT_EQ(clicks, 1);
    Down({10, 10});
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject(0)) << "nothing there";
    Up({10, 10});
}

TEST_F(Events, TwoFingersClickTwoButtons) {
    StartWithCanvas();
    int left = 0, right = 0;
    AddButton("Left", canvas, {-300, 0}, &left);
    AddButton("Right", canvas, {300, 0}, &right);
    // The presses overlap and carry different pointer ids. The centres are 540 - 300 = 240 and 540
    // + 300 = 840; each release must match the press of its own id.
    Down({240, 960}, 0);
    Down({840, 960}, 1);
    Up({240, 960}, 0);
    Up({840, 960}, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST_F(Events, EveryComponentOfThePressedObjectSeesThePress) {
    enginetest::LogCapture log;
    StartWithCanvas();
    int clicks = 0;
    Button* b = AddButton("Card", canvas, {0, 0}, &clicks);
    // Added before the working watcher, so the exception comes while that one is still waiting for
    // its call.
    auto* broken = b->GetObject()->AddComponent<PressWatcher>();
    broken->fail = true;
    auto* watcher = b->GetObject()->AddComponent<PressWatcher>();
    Down({540, 960});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(broken->downs, 1);
    EXPECT_EQ(watcher->downs, 1) << "a failing handler ends only itself";
    EXPECT_TRUE(log.HasError("watcher broke"));
    Up({540, 960});
    EXPECT_EQ(watcher->ups, 1);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, DragOverScrollViewScrollsAndDoesNotClickTheButtonUnderIt) {
    StartWithCanvas();
    Image* view = AddImage("List", canvas, {0, 0}, {600, 800});
    view->GetObject()->AddComponent<RectMask2D>();
    auto* scroll = view->GetObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Spans the top edge of the view and hangs 2000 down from it; the view is 800 high, which
    // leaves 1200 to scroll.
    RectTransform* content = AddRect("Content", view->GetObject(), {0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1});
    scroll->content = content;
    int clicks = 0;
    Button* b = AddButton("Item", content->GetObject(), {0, 0}, &clicks);
    // AddImage anchors to the parent's centre, here 1000 below the top and outside the 800 high
    // view. Anchored to the top edge and 100 below it, the button is in sight.
    b->GetObject()->GetComponent<RectTransform>()->anchorMin = {0.5f, 1};
    b->GetObject()->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    b->GetObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -100};
    Frames(1);
    const Vec2 start = Centre(b->GetObject()->GetComponent<RectTransform>());
    Down(start);
    EXPECT_TRUE(b->IsPressed());
    Move(start + Vec2{0, 6});
    EXPECT_TRUE(b->IsPressed()) << "within the drag threshold the press stays";
    // 40 px is past the drag threshold, so the touch passes from the button to the list.
    Move(start + Vec2{0, 40});
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_FALSE(b->IsPressed()) << "the list took the touch: the button is let go";
    EXPECT_EQ(b->GetObject()->localScale, Vec3::One());
    Move(start + Vec2{0, 150});
    // Measured again after the scroll, so the release really is over the button and the missing
    // click comes from the drag alone.
    const Vec2 end = Centre(b->GetObject()->GetComponent<RectTransform>());
    EXPECT_GT(content->anchoredPosition.y, 100) << "the content follows the finger";
    Up(end);
    EXPECT_EQ(clicks, 0) << "released over the button it was pressed on, but after a drag";
    EXPECT_FALSE(scroll->IsDragging());
}

// Taps made faster than the frames: a press and its release held back to the next frames. A click
// that changes the screen (the button hides, another shows in its place) lets none of the presses
// made before it was drawn act on the new screen; a press made after it does.
TEST_F(Events, APressMadeBeforeAClickChangedTheScreenNeverActsOnTheNewScreen) {
    StartWithCanvas();
    int goClicks = 0, nextClicks = 0;
    Button* go = AddButton("Go", canvas, {0, 0}, &goClicks);
    // In the same place as the first button, so a held-back press that got through would land on
    // it.
    Button* next = AddButton("Tops", canvas, {0, 0}, &nextClicks);
    next->GetObject()->SetActive(false);
    subscriptions.push_back(go->onClick.AddListener([&] {
        go->GetObject()->SetActive(false);
        next->GetObject()->SetActive(true);
    }));
    Frames(1);
    const Vec2 at = Centre(go->GetObject()->GetComponent<RectTransform>());
    // Unlike Down and Up it runs no frame, so the events pile up as they do with taps faster than
    // the frames.
    auto inject = [&](RawEvent::Type type) {
        RawEvent e;
        e.type = type;
        e.pointerId = 1;
        e.position = {at.x, static_cast<float>(Screen::Height()) - at.y};
        Input::Inject(e);
    };
    for (int tap = 0; tap < 3; ++tap) {
        inject(RawEvent::Type::PointerDown);
        inject(RawEvent::Type::PointerUp);
    }
    // Six events are waiting; eight frames are enough even if only one is handled in each.
    Frames(8);
    EXPECT_EQ(goClicks, 1);
    EXPECT_EQ(nextClicks, 0) << "the second and third taps were made on the Go screen";
    // Nothing is left in the queue, so the later taps were let go and are not merely still to
    // come.
    EXPECT_FALSE(engineInstance->InputStateRef().HasQueued());

    // One event per frame again: this press comes after the new screen has been drawn, so it
    // counts.
    inject(RawEvent::Type::PointerDown);
    Frames(1);
    inject(RawEvent::Type::PointerUp);
    Frames(1);
    EXPECT_EQ(nextClicks, 1) << "a tap made on the new screen works";
}

// A press on a control in its first moments on screen (the second tap of a double tap on the control
// that was there) neither presses nor clicks it; a control whose component alone was switched off
// and on has not just appeared.
TEST_F(Events, APressOnAControlThatJustAppearedNeitherPressesNorClicksIt) {
    StartWithCanvas();
    // Set after StartWithCanvas, which puts it to 0.
    engineInstance->Events().settleSeconds = 0.25;
    int clicks = 0;
    Button* go = AddButton("Go", canvas, {0, 0}, &clicks);
    const Vec2 at = Centre(go->GetObject()->GetComponent<RectTransform>());
    struct Case {
        const char* name;
        bool componentOnly; // the button switched off and on, its object staying shown
        float wait;         // seconds from showing it again to the tap
        bool clicks;
    };
    const Case cases[] = {
        {"shown a moment ago", false, 0.1f, false},
        {"shown a while ago", false, 0.3f, true},
        {"its button switched back on", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second at 60 frames per second, longer than the settle time, so only the
        // switching below can make the button count as new.
        Frames(30);
        if (c.componentOnly)
            go->SetEnabled(false);
        else
            go->GetObject()->SetActive(false);
        // One frame passes with it switched off, so the engine sees it gone before it returns.
        Frames(1);
        if (c.componentOnly)
            go->SetEnabled(true);
        else
            go->GetObject()->SetActive(true);
        // 0.1 s gives 6 frames, still within the 0.25 s settle time; 0.3 s gives 18 frames, past
        // it.
        Frames(static_cast<int>(c.wait * 60));
        // The cases share one button and one counter.
        clicks = 0;
        Down(at);
        EXPECT_EQ(go->IsPressed(), c.clicks) << "the pressed look";
        Up(at);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
}

TEST_F(Events, TheMouseWheelScrollsTheListUnderThePointer) {
    StartWithCanvas();
    RectTransform* view = AddImage("View", canvas, {0, 0}, {400, 200})->GetObject()->GetComponent<RectTransform>();
    auto* scroll = view->GetObject()->AddComponent<ScrollRect>();
    // 1600 wide in a 400 wide view and fixed to its left edge: the list starts at its left end
    // with 1200 to scroll, which moves its x below the start.
    RectTransform* content =
        AddRect("Content", view->GetObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {1600, 200}, {0, 0.5f});
    scroll->content = content;
    // With only the horizontal direction left, the wheel's vertical notches have to move the list
    // sideways.
    scroll->vertical = false;
    scroll->movementType = MovementType::Clamped;
    Frames(1);
    auto wheel = [&](Vec2 at, float notches) {
        RawEvent e;
        e.type = RawEvent::Type::Wheel;
        e.position = {at.x, static_cast<float>(Screen::Height()) - at.y};
        e.wheel = {0, notches};
        Input::Inject(e);
        Frames(1);
    };
    const float start = content->anchoredPosition.x;
    // The view covers x 340 to 740 and y 860 to 1060, so this turn must not reach it.
    wheel({10, 10}, -1); // far from the list
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, start);
    wheel(Centre(view), -2);
    EXPECT_LT(content->anchoredPosition.x, start) << "wheel down shows what follows";
    const float moved = content->anchoredPosition.x;
    // One notch back after two forward, so x rises again.
    wheel(Centre(view), 1);
    EXPECT_GT(content->anchoredPosition.x, moved);
}
