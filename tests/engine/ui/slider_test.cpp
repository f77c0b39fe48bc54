/*
 * Drives a slider the way a finger would and checks the value, the fill, the handle and the change
 * events that result. The fixture builds the object tree in code and hands back its parts, Along
 * turns a fraction of the track into a screen point, and the pointer helpers press, move and
 * release there. The last test loads a slider from scene text instead and reads its events back
 * through a bound Recorder. A canvas or an engine has to be started before a slider is added or
 * loaded, and a frame runs before its parts are measured.
 */
#include "Recorder.h"
#include "UiFixture.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// Non-owning pointers into the tree that AddSlider builds; the objects belong to the scene.
struct SliderParts {
    Slider* slider;
    RectTransform* track; // where the handle slides: the pointer is measured here
    RectTransform* fill;
    RectTransform* handle;
};

} // namespace

class Sliders : public uitest::UiTest {
protected:
    // A slider centred on the canvas: background, a fill area and a handle slide area inset 10
    // units along the axis, so that the handle's centre can reach both ends of the track.
    SliderParts AddSlider(SliderDirection direction) {
        const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
        Image* bg = AddImage("Slider", canvas, {0, 0}, horizontal ? Vec2{400, 40} : Vec2{40, 400});
        auto* s = bg->GetObject()->AddComponent<Slider>();
        s->direction = direction;
        // The inset applies at both ends, so the track is 400 - 2 * 10 = 380 units long. The drag
        // distances in the tests are worked from that length.
        const Vec2 inset = horizontal ? Vec2{10, 0} : Vec2{0, 10};
        RectTransform* fillArea = AddStretched("Fill Area", bg->GetObject(), inset);
        RectTransform* fill = AddStretched("Fill", fillArea->GetObject());
        // The fill takes no pointer hits, so a press on the filled part goes to the background
        // image on the slider's own object.
        fill->GetObject()->AddComponent<Image>()->raycastTarget = false;
        RectTransform* track = AddStretched("Handle Slide Area", bg->GetObject(), inset);
        RectTransform* handle =
            AddRect("Handle", track->GetObject(), {0, 0}, {0, 1}, {0, 0}, horizontal ? Vec2{20, 0} : Vec2{0, 20});
        handle->GetObject()->AddComponent<Image>();
        s->fillRect = fill;
        s->handleRect = handle;
        Frames(1);
        return {s, track, fill, handle};
    }
    // A point at `t` of the track along the slider's axis, measured from the left or the bottom.
    static Vec2 Along(const SliderParts& p, float t) {
        const RectF r = p.track->ScreenRect();
        // The axis is read from the track's shape, 380 by 40 or 40 by 380, so callers need not
        // pass the direction. `t` is not clamped: 1.5 gives a point beyond the far end, which the
        // clamping checks rely on.
        const bool horizontal = r.w > r.h;
        return horizontal ? Vec2{r.x + r.w * t, r.y + r.h / 2} : Vec2{r.x + r.w / 2, r.y + r.h * t};
    }
};

TEST_F(Sliders, PressSetsTheValueForEachDirection) {
    struct Case {
        SliderDirection direction;
        float value;           // after a press at 25% from the left / bottom
        Vec2 fillMin, fillMax; // fill anchors
    };
    // The two reversed directions count from the other end: a press at 0.25 reads 1 - 0.25 = 0.75,
    // and the fill covers 0.25 to 1 of that axis. Across the axis the fill keeps its whole span, 0
    // to 1.
    const Case cases[] = {
        {SliderDirection::LeftToRight, 0.25f, {0, 0}, {0.25f, 1}},
        {SliderDirection::RightToLeft, 0.75f, {0.25f, 0}, {1, 1}},
        {SliderDirection::BottomToTop, 0.25f, {0, 0}, {1, 0.25f}},
        {SliderDirection::TopToBottom, 0.75f, {0, 0.25f}, {1, 1}},
    };
    for (const Case& c : cases) {
        // Half a pixel per canvas unit: the pointer is measured in screen pixels.
        StartWithCanvas({540, 960});
        SliderParts p = AddSlider(c.direction);
        const Vec2 at = Along(p, 0.25f);
        Down(at);
        const std::string name = "direction " + std::to_string(static_cast<int>(c.direction));
        EXPECT_NEAR(p.slider->Value(), c.value, 1e-4f) << name;
        EXPECT_NEAR(p.fill->anchorMin.x, c.fillMin.x, 1e-4f) << name;
        EXPECT_NEAR(p.fill->anchorMin.y, c.fillMin.y, 1e-4f) << name;
        EXPECT_NEAR(p.fill->anchorMax.x, c.fillMax.x, 1e-4f) << name;
        EXPECT_NEAR(p.fill->anchorMax.y, c.fillMax.y, 1e-4f) << name;
        const Vec2 h = Centre(p.handle);
        EXPECT_NEAR(h.x, at.x, 1e-2f) << name << ": the handle sits under the finger";
        EXPECT_NEAR(h.y, at.y, 1e-2f) << name;
        Up(at);
    }
}

TEST_F(Sliders, DragFollowsTheFingerAtOnceAndClampsAtTheEnds) {
    StartWithCanvas();
    SliderParts p = AddSlider(SliderDirection::LeftToRight);
    std::vector<float> events;
    // The listener writes to `events` by reference. The vector is declared first, so it outlives
    // the subscription.
    const auto subscription = p.slider->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    Down(Along(p, 0.25f));
    // 3.8 of the track's 380 units is 0.01, so the value goes from 0.25 to 0.26.
    Move(Along(p, 0.25f) + Vec2{3.8f, 0});
    EXPECT_NEAR(p.slider->Value(), 0.26f, 1e-4f) << "a slider does not wait for the drag threshold";
    Move(Along(p, 0.8f));
    EXPECT_NEAR(p.slider->Value(), 0.8f, 1e-4f);
    Move(Along(p, 0.8f) + Vec2{0, 300});
    EXPECT_NEAR(p.slider->Value(), 0.8f, 1e-4f) << "only the axis of the slider counts";
    Move(Along(p, 1.5f));
    EXPECT_FLOAT_EQ(p.slider->Value(), 1);
    Move(Along(p, -2));
    EXPECT_FLOAT_EQ(p.slider->Value(), 0);
    Up(Along(p, -2));
    // The five are 0.25 from the press, then 0.26, 0.8, 1 and 0 from the moves. The sideways move
    // and the release add none.
    ASSERT_EQ(events.size(), 5u) << "one event per change, none for the move that changed nothing";
    EXPECT_FLOAT_EQ(events.back(), 0);

    // A press on the handle keeps it under the finger where it was taken.
    p.slider->SetValue(0.5f);
    // 6 units off centre is still on the handle, which reaches 10 to each side. The offset is kept
    // while dragging, so the press leaves 0.5 alone and 38 of 380 units adds 0.1.
    const Vec2 onHandle = Centre(p.handle) + Vec2{6, 0};
    Down(onHandle);
    EXPECT_FLOAT_EQ(p.slider->Value(), 0.5f);
    Move(onHandle + Vec2{38, 0});
    EXPECT_NEAR(p.slider->Value(), 0.6f, 1e-4f);
    Up(onHandle + Vec2{38, 0});

    p.slider->interactable = false;
    Down(Along(p, 0.9f));
    Up(Along(p, 0.9f));
    EXPECT_NEAR(p.slider->Value(), 0.6f, 1e-4f) << "not interactable";
}

TEST_F(Sliders, ValueLimitsWholeNumbersAndNormalisedValue) {
    StartWithCanvas();
    SliderParts p = AddSlider(SliderDirection::LeftToRight);
    Slider* s = p.slider;
    std::vector<float> events;
    const auto subscription = s->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    Tap(Along(p, 0.33f));
    EXPECT_FLOAT_EQ(s->Value(), 3);
    // The handle stands at 0.3 after the first tap, 0.07 * 380 = 26.6 units away. That is outside
    // its half width of 10, so this tap sets a value instead of taking hold of the handle. 3.7
    // then rounds up to 4, where 3.3 rounded down to 3.
    Tap(Along(p, 0.37f));
    EXPECT_FLOAT_EQ(s->Value(), 4);
    s->SetValue(2.6f);
    EXPECT_FLOAT_EQ(s->Value(), 3);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.3f);
    s->SetValue(25);
    EXPECT_FLOAT_EQ(s->Value(), 10);
    s->SetValueWithoutNotify(5);
    // Events carry the rounded and clamped values, so 2.6 arrives as 3 and 25 as 10. The 5 set
    // without notice is absent.
    EXPECT_EQ(events, (std::vector<float>{3, 4, 3, 10}));
    Frames(1);
    EXPECT_FLOAT_EQ(p.fill->anchorMax.x, 0.5f) << "the fill follows a value set without notice";

    s->wholeNumbers = false;
    s->minValue = -1;
    s->maxValue = 1;
    // Three quarters of the range -1 to 1 is -1 + 0.75 * 2 = 0.5. Whole numbers were switched off
    // first, as rounding would not leave 0.5.
    s->SetNormalizedValue(0.75f);
    EXPECT_FLOAT_EQ(s->Value(), 0.5f);
    s->maxValue = 0.25f;
    EXPECT_FLOAT_EQ(s->Value(), 0.25f) << "a value beyond new limits reads within them";
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 1);
    // An empty range has no width to divide by, so the normalised value is defined as 0.
    s->minValue = s->maxValue = 2;
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0);
}

TEST_F(Sliders, FromSceneFileWithFilledImageAndBoundHandler) {
    assets.Write("scenes/Ui.json", R"({"name": "Ui", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Log", "components": [{"type": "Recorder"}]},
        {"name": "Hue", "rect": {"sizeDelta": [400, 40]}, "components": [
            {"type": "Image"},
            {"type": "Slider", "value": 0.7, "direction": 0, "fillRect": "Bar", "handleRect": null,
             "onValueChanged": [{"target": "/Canvas/Log", "component": "Recorder", "handler": "OnFloat", "arg": "$value"}]}],
         "children": [{"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       "components": [{"type": "Image", "imageType": 2, "raycastTarget": false}]}]}]}]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Ui")) << engineInstance->Scenes().LastError();
    Frames(1);
    auto* s = World().Find("/Canvas/Hue")->GetComponent<Slider>();
    auto* bar = World().Find("/Canvas/Hue/Bar")->GetComponent<Image>();
    std::vector<std::string> problems;
    ValidateComponent(*s, problems);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FLOAT_EQ(s->Value(), 0.7f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.7f) << "a filled image shows the value by its fill amount";
    // The anchors stay as authored: a filled image is not resized as a plain one is.
    EXPECT_EQ(bar->Rect()->anchorMax, (Vec2{1, 1}));
    // Without a handle the pointer is measured in the fill's parent: the slider itself here.
    Tap({540 - 200 + 100, 960});
    auto* log = World().Find("/Canvas/Log")->GetComponent<uitest::Recorder>();
    // One entry means that loading the value 0.7 raised no event. The tap is 100 units in from the
    // left edge of a 400 unit slider, hence 0.25.
    ASSERT_EQ(log->floats.size(), 1u);
    EXPECT_NEAR(log->floats[0], 0.25f, 1e-4f);
}
