/*
 * Drives a scroll list by dragging, flinging, the wheel and direct calls, and reads back where its
 * content ends up. AddList builds a masked view with content pinned to the top left, so the
 * content's y position equals the height hidden above the view. Fling makes a complete gesture,
 * after which frames are run to let inertia or the edges act. Most expectations follow from the
 * hidden length, content size minus view size: 1200 units for a 2000 high list in an 800 high
 * view.
 */
#include "Recorder.h"
#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// Raw pointers into the scene built by AddList; the struct owns none of them. The view is the
// object that carries the ScrollRect itself.
struct ListParts {
    ScrollRect* scroll;
    RectTransform* view;
    RectTransform* content;
};

} // namespace

class Scroll : public uitest::UiTest {
protected:
    // A 600x800 view at the canvas centre with a content of `contentSize` pinned to its top-left
    // corner: a vertical list starts at its top, a wide one at its left edge.
    ListParts AddList(Vec2 contentSize, MovementType movement = MovementType::Elastic) {
        Image* view = AddImage("List", canvas, {0, 0}, {600, 800});
        view->GetObject()->AddComponent<RectMask2D>();
        auto* s = view->GetObject()->AddComponent<ScrollRect>();
        s->movementType = movement;
        // Anchor and pivot share the top left corner, so position (0, 0) means unscrolled.
        // Scrolling down raises y, and scrolling right makes x negative.
        RectTransform* content = AddRect("Content", view->GetObject(), {0, 1}, {0, 1}, {0, 0}, contentSize, {0, 1});
        s->content = content;
        Frames(1);
        return {s, view->Rect(), content};
    }
    // Drags over the view from its centre by `by` pixels in 10 frames and lets go.
    void Fling(const ListParts& l, Vec2 by) {
        const Vec2 from = Centre(l.view);
        DragTo(from, from + by, 10);
        Up(from + by);
    }
};

TEST_F(Scroll, NormalisedPositionRoundTripsAndMovesTheContentAtOnce) {
    StartWithCanvas();
    ListParts l = AddList({600, 2000});
    EXPECT_FLOAT_EQ(l.scroll->VerticalNormalizedPosition(), 1) << "a vertical list starts at its top";
    EXPECT_FLOAT_EQ(l.scroll->HorizontalNormalizedPosition(), 0) << "content as wide as the view";
    // 1200 units of the list are hidden: position p shows the part (1 - p) * 1200 below the top.
    for (float p : {0.f, 0.25f, 0.5f, 1.f, 1.2f, -0.1f}) {
        // With 1200 units hidden, 0.25 gives y = 900. Values beyond 0 to 1 are kept and not
        // clamped by this call: 1.2 gives -240 and -0.1 gives 1320.
        l.scroll->SetVerticalNormalizedPosition(p);
        EXPECT_NEAR(l.content->anchoredPosition.y, (1 - p) * 1200, 1e-2f) << p;
        EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), p, 1e-5f) << p;
    }

    StartWithCanvas({540, 960});
    ListParts wide = AddList({1500, 2000});
    // View and content are scaled together, so the hidden width stays 1500 - 600 = 900 in the
    // content's own units, and half of it is 450.
    wide.content->GetObject()->Parent()->localScale = {2, 2, 1};
    // A movement is set going first, so that the zero velocity checked at the end is the work of
    // SetNormalizedPosition.
    wide.scroll->SetVelocity({100, 100});
    wide.scroll->SetNormalizedPosition({0.5f, 0.25f});
    EXPECT_NEAR(wide.scroll->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(wide.scroll->VerticalNormalizedPosition(), 0.25f, 1e-5f);
    EXPECT_NEAR(wide.content->anchoredPosition.x, -450, 1e-2f)
        << "a scaled view moves its content in the content's units";
    EXPECT_EQ(wide.scroll->Velocity(), (Vec2{0, 0})) << "setting the position stops the movement";
}

TEST_F(Scroll, DragMovesTheContentWithTheFinger) {
    // Half a pixel per canvas unit: 150 pixels are 300 units.
    StartWithCanvas({540, 960});
    ListParts l = AddList({600, 2000});
    // The drag below also goes 40 pixels sideways, which must leave x untouched.
    l.scroll->horizontal = false;
    const Vec2 from = Centre(l.view);
    DragTo(from, from + Vec2{40, 150}, 10);
    EXPECT_TRUE(l.scroll->IsDragging());
    // The drag starts once the finger passed the threshold (at the first 15 pixels): the content
    // follows from there.
    EXPECT_NEAR(l.content->anchoredPosition.y, (150 - 15) * 2, 1e-2f);
    EXPECT_FLOAT_EQ(l.content->anchoredPosition.x, 0) << "a list that does not scroll sideways";
    EXPECT_GT(l.scroll->Velocity().y, 0);
    std::vector<Vec2> positions;
    // Attached after the first drag, so the count covers just the move that follows.
    const auto subscription = l.scroll->onValueChanged.AddListener([&](Vec2 p) { positions.push_back(p); });
    Move(from + Vec2{40, 100});
    // The position is measured from where the drag began, not added up step by step: moving back
    // from 150 to 100 pixels gives (100 - 15) * 2 = 170.
    EXPECT_NEAR(l.content->anchoredPosition.y, (100 - 15) * 2, 1e-2f);
    Frames(1);
    ASSERT_EQ(positions.size(), 1u) << "one change after the move, none for a still frame";
    EXPECT_NEAR(positions[0].y, l.scroll->VerticalNormalizedPosition(), 1e-6f);
    Up(from + Vec2{40, 100});
    EXPECT_FALSE(l.scroll->IsDragging());
}

TEST_F(Scroll, InertiaKeepsTheFlingGoingAndSlowsItInRealTime) {
    StartWithCanvas();
    // With 7200 units hidden there is room to glide, and no edge disturbs the slowing that is
    // measured.
    ListParts l = AddList({600, 8000});
    Time::SetTimeScale(0); // the game is paused: the list still runs on real time
    Fling(l, {0, 200});
    const float released = l.content->anchoredPosition.y;
    Vec2 v = l.scroll->Velocity();
    ASSERT_GT(v.y, 100);
    float last = released;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const Vec2 now = l.scroll->Velocity();
        // The speed falls to 0.135 of itself per second, which is a factor of about 0.967 for a
        // frame of 1/60 second. Each frame is compared with the one before, so small errors do not
        // add up.
        EXPECT_NEAR(now.y, v.y * std::pow(0.135f, 1.f / 60), 1e-2f) << "frame " << i;
        EXPECT_GT(l.content->anchoredPosition.y, last) << "frame " << i;
        last = l.content->anchoredPosition.y;
        v = now;
    }
    // Ten seconds of decay alone would leave a tiny speed, not zero: 1000 would still be about
    // 0.000002. The exact zero below requires that a slow list is stopped outright.
    Frames(600);
    EXPECT_EQ(l.scroll->Velocity(), (Vec2{0, 0})) << "a slow list comes to rest";
    const float rest = l.content->anchoredPosition.y;
    Frames(5);
    EXPECT_FLOAT_EQ(l.content->anchoredPosition.y, rest);
    Time::SetTimeScale(1);

    // The same gesture as before, so the difference in the result comes from this setting.
    l.scroll->inertia = false;
    Fling(l, {0, 200});
    EXPECT_EQ(l.scroll->Velocity(), (Vec2{0, 0}));
    const float stopped = l.content->anchoredPosition.y;
    Frames(5);
    EXPECT_FLOAT_EQ(l.content->anchoredPosition.y, stopped) << "without inertia the list stops with the finger";
}

TEST_F(Scroll, StopMovementSetVelocityAndATouchHoldTheList) {
    StartWithCanvas();
    ListParts l = AddList({600, 8000});
    l.scroll->SetVelocity({0, 500});
    Frames(1);
    EXPECT_GT(l.content->anchoredPosition.y, 0) << "an arrow button pushes the list by its velocity";
    l.scroll->StopMovement();
    const float held = l.content->anchoredPosition.y;
    Frames(5);
    EXPECT_FLOAT_EQ(l.content->anchoredPosition.y, held);
    EXPECT_EQ(l.scroll->Velocity(), (Vec2{0, 0}));

    Fling(l, {0, 200});
    ASSERT_GT(l.scroll->Velocity().y, 0);
    // The press alone must stop the list; no drag follows it.
    Down(Centre(l.view));
    EXPECT_EQ(l.scroll->Velocity(), (Vec2{0, 0})) << "a finger on a moving list stops it";
    Up(Centre(l.view));
}

TEST_F(Scroll, EdgesByMovementType) {
    struct Case {
        MovementType movement;
        // The first tells whether the content may leave its edge under the finger, the second
        // whether it is back there after the release.
        bool pastEdgeWhileDragged, backAtEdge;
    };
    const Case cases[] = {
        {MovementType::Clamped, false, true},
        {MovementType::Elastic, true, true},
        {MovementType::Unrestricted, true, false},
    };
    for (const Case& c : cases) {
        StartWithCanvas();
        ListParts l = AddList({600, 2000}, c.movement);
        const std::string name = "movement " + std::to_string(static_cast<int>(c.movement));
        const Vec2 from = Centre(l.view);
        // Pull the list down from its top: 300 pixels once the drag has started (after 25).
        DragTo(from, from + Vec2{0, -325}, 13);
        // At the top edge y is 0, so a negative value means the content was pulled down past its
        // start.
        const float dragged = l.content->anchoredPosition.y;
        if (!c.pastEdgeWhileDragged) {
            EXPECT_FLOAT_EQ(dragged, 0) << name;
        } else if (c.movement == MovementType::Elastic) {
            EXPECT_LT(dragged, -50) << name << ": it gives a little";
            EXPECT_GT(dragged, -300) << name << ": less than the finger moved";
        } else {
            EXPECT_NEAR(dragged, -300, 1e-2f) << name;
        }
        Up(from + Vec2{0, -325});
        // Two seconds, enough for an elastic list to return exactly and lose its speed.
        Frames(120);
        if (c.backAtEdge) {
            EXPECT_NEAR(l.content->anchoredPosition.y, 0, 0.01f) << name;
            EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 1, 1e-5f) << name;
            EXPECT_EQ(l.scroll->Velocity(), (Vec2{0, 0})) << name;
        } else {
            EXPECT_LT(l.content->anchoredPosition.y, dragged) << name << ": goes on past the edge";
        }
        // Past the far end as well.
        l.scroll->SetVerticalNormalizedPosition(0);
        // Position 0 is the far end, y = 1200, and the positive velocity pushes on beyond it.
        // Clamped and elastic lists end at 1200 again, while an unrestricted one glides well past
        // 1300.
        l.scroll->SetVelocity({0, 3000});
        Frames(120);
        if (c.backAtEdge)
            EXPECT_NEAR(l.content->anchoredPosition.y, 1200, 0.01f) << name;
        else
            EXPECT_GT(l.content->anchoredPosition.y, 1300) << name;
    }
}

TEST_F(Scroll, ContentSmallerThanTheViewSpringsBackToItsStart) {
    StartWithCanvas();
    // A 300 high content in an 800 high view hides nothing, so the hidden length must not be taken
    // as negative and used as a range.
    ListParts l = AddList({600, 300});
    Fling(l, {0, 200});
    Frames(120);
    EXPECT_NEAR(l.content->anchoredPosition.y, 0, 0.01f) << "nothing to scroll to: back at the top";
}

TEST_F(Scroll, WheelStepsScaledBySensitivity) {
    StartWithCanvas();
    ListParts l = AddList({600, 2000}, MovementType::Clamped);
    l.scroll->scrollSensitivity = 50;
    l.scroll->SetVerticalNormalizedPosition(0.5f);
    // Half way is y = 600. Two steps down at 50 units a step add 100, giving 700; the 100 steps up
    // that follow would be 5000 units and stop at 0.
    l.scroll->Scroll({0, -2});
    EXPECT_NEAR(l.content->anchoredPosition.y, 700, 1e-2f) << "wheel down shows what is further down";
    l.scroll->Scroll({0, 100});
    EXPECT_NEAR(l.content->anchoredPosition.y, 0, 1e-2f) << "clamped at the top";
}

TEST_F(Scroll, FromSceneFileWithHandlerBoundToPositionChanges) {
    assets.Write("scenes/Ui.json", R"({"name": "Ui", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Log", "components": [{"type": "Recorder"}]},
        {"name": "Dolls", "rect": {"sizeDelta": [800, 300]}, "components": [
            {"type": "Image"}, {"type": "RectMask2D"},
            {"type": "ScrollRect", "content": "Viewport/Row", "viewport": "Viewport", "vertical": false,
             "movementType": 2, "decelerationRate": 0.2,
             "onValueChanged": [{"target": "/Canvas/Log", "component": "Recorder", "handler": "OnScroll", "arg": "$self"}]}],
         "children": [{"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, 0]},
                       "children": [{"name": "Row", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                             "sizeDelta": [2100, 0]}}]}]}]}]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Ui")) << engineInstance->Scenes().LastError();
    Frames(1);
    auto* scroll = World().Find("/Canvas/Dolls")->GetComponent<ScrollRect>();
    auto* log = World().Find("/Canvas/Log")->GetComponent<uitest::Recorder>();
    std::vector<std::string> problems;
    ValidateComponent(*scroll, problems);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(scroll->ViewRect(), World().Find("/Canvas/Dolls/Viewport")->GetComponent<RectTransform>());
    // Loading the scene and running its first frame must not count as a change of position.
    EXPECT_TRUE(log->scrolls.empty());
    // The viewport is 700 wide and the row 2100: half way hides 700 on the left.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(scroll->content->anchoredPosition.x, -700, 1e-2f);
    Frames(1);
    // One entry, holding the list itself: the bound handler ran once, and "$self" passed the
    // component that raised the event.
    EXPECT_EQ(log->scrolls, (std::vector<ScrollRect*>{scroll}));
}
