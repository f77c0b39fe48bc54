/*
 * Turns pointer positions along a track into a value and shows that value through the anchors of a
 * fill and a handle. A press or drag goes through UpdateDrag to a 0 to 1 position, then through
 * SetNormalizedValue to Set, which limits and stores the value, updates the visuals and notifies.
 * LateUpdate repeats the visuals because limits, direction and rectangles are plain fields that
 * can change without a setter.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

BV_REFLECT(Slider) {
    t.Field("minValue", &Slider::minValue, CanBeZero | CanBeNegative);
    t.Field("maxValue", &Slider::maxValue, CanBeZero | CanBeNegative);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect, CanBeNull);
    t.Field("handleRect", &Slider::handleRect, CanBeNull);
    t.Field("value", &Slider::_value, CanBeZero | CanBeNegative);
    t.Field("onValueChanged", &Slider::onValueChanged);
}

namespace {
RectTransform* ParentRectTransform(RectTransform* rt) {
    if (!rt) return nullptr;
    Object* p = rt->GetObject()->Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}
} // namespace

float Slider::ClampValue(float v) const {
    // Limits authored the wrong way round still give a range.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

bool Slider::Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero.
    if (minValue == maxValue) return 0;
    // Swapped limits work too, as the signs cancel: from 10 to 0, a value of 2.5 gives -7.5 / -10
    // = 0.75.
    return Clamp01((Value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, t)); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // Compares limited values, so pulling a stored value back into range is no change by itself.
    // Visuals come before the event, so listeners see the handle already moved.
    const float before = Value();
    _value = ClampValue(v);
    UpdateVisuals();
    if (notify && _value != before) onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal() ? 0 : 1;
    const float t = NormalizedValue();
    auto setAxis = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 aMin{0, 0}, aMax{1, 1};
        auto* image = fill->GetObject()->GetComponent<Image>();
        // A Filled image keeps its rectangle stretched over the parent and shows t by its amount.
        // Otherwise the anchors cut the rectangle: t = 0.25 ends it at 0.25, or starts it at 0.75
        // when reversed.
        if (image && image->type == ImageType::Filled)
            image->fillAmount = t;
        else if (Reversed())
            setAxis(aMin, 1 - t);
        else
            setAxis(aMax, t);
        fill->anchorMin = aMin;
        fill->anchorMax = aMax;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 aMin{0, 0}, aMax{1, 1};
        const float at = Reversed() ? 1 - t : t;
        // Both anchors meet at one point along the axis and span the parent across it.
        setAxis(aMin, at);
        setAxis(aMax, at);
        handle->anchorMin = aMin;
        handle->anchorMax = aMax;
    }
}

RectTransform* Slider::ClickRect() const {
    if (RectTransform* r = ParentRectTransform(handleRect.Get())) return r;
    if (RectTransform* r = ParentRectTransform(fillRect.Get())) return r;
    return GetObject()->GetComponent<RectTransform>();
}

void Slider::UpdateDrag(Vec2 screen) {
    RectTransform* area = ClickRect();
    if (!area) return;
    const RectF r = area->ScreenRect();
    const bool h = Horizontal();
    const float length = h ? r.w : r.h;
    if (length <= 0) return;
    // A track at x = 100, 200 wide, pressed at 150 gives 50 / 200 = 0.25, or 0.75 when reversed.
    const float along = (h ? screen.x - r.x : screen.y - r.y) - _offset;
    float t = Clamp01(along / length);
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // An offset left from an earlier press would shift this one.
    _offset = 0;
    // A press on the handle keeps the handle where it is under the finger instead of centring it.
    if (RectTransform* handle = handleRect.Get()) {
        const RectF hr = handle->ScreenRect();
        if (hr.Contains(e.position)) {
            const Vec2 c = hr.Center();
            // Handle centre 150, press at 156: the offset is 6, so a drag to 176 counts as 170.
            // The press itself leaves the value alone.
            _offset = Horizontal() ? e.position.x - c.x : e.position.y - c.y;
            return;
        }
    }
    UpdateDrag(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

} // namespace engine
