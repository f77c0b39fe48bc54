#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging along its track.
// The pointer is measured in the handle's parent rectangle (the track the handle slides in), else
// in the fill's parent, else in the slider's own rectangle. The fill's anchors (or a Filled
// image's fill amount) and the handle's anchors follow the normalised value.
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler {
    BV_COMPONENT(Slider, Selectable)
public:
    // Not squashed while pressed: the track would move under the finger.
    Slider() { pressedScale = 1; }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    // The value kept within the limits (and rounded with wholeNumbers).
    [[nodiscard]] float Value() const { return ClampValue(_value); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    void LateUpdate() override;

    // Moves the fill and the handle to the current value.
    void UpdateVisuals();

private:
    [[nodiscard]] float ClampValue(float v) const;
    [[nodiscard]] bool Horizontal() const;
    [[nodiscard]] bool Reversed() const;
    [[nodiscard]] RectTransform* ClickRect() const;
    void Set(float v, bool notify);
    // Sets the value from a pointer position (screen pixels, bottom-left origin).
    void UpdateDrag(Vec2 screen);
    float _value = 0;
    float _offset = 0; // pointer to handle centre along the axis when the press was on the handle
};

} // namespace engine
