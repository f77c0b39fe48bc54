/*
 * Moves a content rectangle behind a view by drag, wheel, normalised position or leftover
 * velocity, and reports the movement. Measure expresses both rectangles in the content's
 * anchoredPosition units, and CalculateOffset derives from them the correction that brings the
 * content back to the edges. The drag and wheel handlers write the position at once through
 * SetContentPosition, which holds a locked axis still. LateUpdate then springs, slides or clamps a
 * released content, samples the velocity of a dragged one, and raises onValueChanged when anything
 * differs from the state remembered last.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

BV_REFLECT(ScrollRect) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport, CanBeNull);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity, CanBeZero);
    t.Field("inertia", &ScrollRect::inertia);
    // Zero is usable: pow(0, dt) is 0, so gliding stops in the first frame after release.
    t.Field("decelerationRate", &ScrollRect::decelerationRate, CanBeZero);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity, CanBeZero);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
    t.Handler("StopMovement", &ScrollRect::StopMovement);
}

// --- Vec2Event ----------------------------------------------------------------------------------

Subscription Vec2Event::AddListener(std::function<void(Vec2)> f) {
    if (!f) return {};
    return _listeners.Subscribe([f = std::move(f)](Vec2 value) {
        try {
            f(value);
        } catch (const std::exception& e) {
            Log::Error(std::string("Event listener failed: ") + e.what());
        }
    });
}

void Vec2Event::Invoke(Vec2 value) const {
    const auto copy = bindings; // a handler may destroy the control
    for (const auto& b : copy) InvokeBinding(b, nullptr);
    _listeners.Raise(value);
}

// --- ScrollRect ---------------------------------------------------------------------------------

namespace {

float& On(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
// Serves const values and temporaries such as Size(), which cannot bind to the writable overload
// above.
float On(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Movement past an edge shown while dragging: less and less as the finger pulls further.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Keeps the sign of the pull and levels off towards viewSize. In a view of 200, a pull of 100
    // gives (1 - 1 / 1.275) * 200, about 43, and a pull of 200 about 71.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Critically damped spring towards `target` (no overshoot); `velocity` carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when elasticity is 0; the spring then lands almost at once.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x and stays between 0 and 1 however long the frame, so the spring cannot
    // blow up.
    const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The output has passed the target, seen from the side it started on: land exactly there and
    // drop the velocity.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

} // namespace

// Still null when the object has no RectTransform of its own, so callers test the result.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetObject()->GetComponent<RectTransform>();
}

bool ScrollRect::Ready() const { return content.Get() && ViewRect(); }

ScrollRect::Layout ScrollRect::Measure() const {
    Layout l;
    RectTransform* c = content.Get();
    RectTransform* v = ViewRect();
    if (!c || !v) return l;
    // Canvas units to the content's own units (its parents' scales).
    Vec2 s = c->ParentCanvasScale();
    // A zero scale would divide by zero; 1 leaves that axis in canvas units.
    if (s.x == 0) s.x = 1;
    if (s.y == 0) s.y = 1;
    auto toBox = [s](RectF r) { return Box{{r.x / s.x, r.y / s.y}, {(r.x + r.w) / s.x, (r.y + r.h) / s.y}}; };
    l.view = toBox(v->CanvasRect());
    l.content = toBox(c->CanvasRect());
    // Content smaller than the view counts as view-sized, grown about its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = On(l.view.Size(), axis) - On(l.content.Size(), axis);
        if (excess <= 0) continue;
        // View 0 to 300, content 200 to 300, pivot 1: excess is 200 and the centre 250 - 200 * 0.5
        // = 150, so the content counts as 0 to 300 and its top edge stays put.
        const float centre =
            (On(l.content.min, axis) + On(l.content.max, axis)) / 2 - excess * (On(c->pivot, axis) - 0.5f);
        const float half = On(l.view.Size(), axis) / 2;
        On(l.content.min, axis) = centre - half;
        On(l.content.max, axis) = centre + half;
    }
    return l;
}

Vec2 ScrollRect::CalculateOffset(const Layout& l, Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float min = On(l.content.min, axis) + On(delta, axis);
        const float max = On(l.content.max, axis) + On(delta, axis);
        const float minOffset = On(l.view.min, axis) - min;
        const float maxOffset = On(l.view.max, axis) - max;
        // A gap at the low edge gives a negative offset, one at the high edge a positive one: view
        // 0 to 300 with content 20 to 520 gives -20. Measure makes the content at least
        // view-sized, so both gaps cannot be open at once.
        if (minOffset < -0.001f)
            On(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            On(offset, axis) = maxOffset;
    }
    return offset;
}

float ScrollRect::NormalizedOn(int axis) const {
    if (!Ready()) return 0;
    const Layout l = Measure();
    const float hidden = On(l.content.Size(), axis) - On(l.view.Size(), axis);
    // With nothing hidden the division below would be by about zero, so the answer is one of the
    // two ends.
    if (hidden < 0.001f) return On(l.view.min, axis) > On(l.content.min, axis) ? 1.f : 0.f;
    // Not clamped: it leaves 0 to 1 while the content is pulled past an edge. Content -200 to 300
    // in a view 0 to 300 gives 200 / 200 = 1.
    return (On(l.view.min, axis) - On(l.content.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
    RectTransform* c = content.Get();
    if (!c || !ViewRect()) return;
    const Layout l = Measure();
    const float hidden = On(l.content.Size(), axis) - On(l.view.Size(), axis);
    // Inverse of NormalizedOn: where the content's low edge has to be. The boxes share the units
    // of anchoredPosition, so the distance from the measured edge adds straight onto the position.
    const float contentMin = On(l.view.min, axis) - value * hidden;
    Vec2 position = c->anchoredPosition;
    const float target = On(position, axis) + contentMin - On(l.content.min, axis);
    if (std::fabs(On(position, axis) - target) <= 0.01f) return;
    On(position, axis) = target;
    c->anchoredPosition = position;
    On(_velocity, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedOn(0, p.x);
    SetNormalizedOn(1, p.y);
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

void ScrollRect::Scroll(Vec2 wheelDelta) {
    RectTransform* c = content.Get();
    if (!IsActiveAndEnabled() || !c || !ViewRect()) return;
    // Wheel up shows what is above: the content moves down.
    Vec2 delta{wheelDelta.x, -wheelDelta.y};
    // With one axis free, the stronger wheel direction drives it, so a sideways swipe still
    // scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = c->anchoredPosition + delta * scrollSensitivity;
    // Elastic content may step past the edge here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(Measure(), position - c->anchoredPosition);
    SetContentPosition(position);
}

void ScrollRect::OnScroll(Vec2 delta) {
    // Scroll takes x as the content's movement: wheel down, y = -1, becomes x = -1 and the content
    // moves left.
    if (horizontal && !vertical)
        Scroll({std::fabs(delta.y) > std::fabs(delta.x) ? delta.y : -delta.x, 0});
    else
        Scroll(delta);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a moving list holds it.
    _velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !Ready()) return;
    // OnDrag works from these two starting points and not from step to step, so the rubber
    // resistance is not applied on top of itself.
    _pointerStart = e.position;
    _contentStart = content->anchoredPosition;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || !IsActiveAndEnabled() || !Ready()) return;
    RectTransform* c = content.Get();
    Canvas* canvas = c->GetCanvas();
    const float k = canvas ? canvas->RootCanvas()->ScaleFactor() : 1.f;
    Vec2 s = c->ParentCanvasScale();
    if (s.x == 0) s.x = 1;
    if (s.y == 0) s.y = 1;
    const Vec2 moved = e.position - _pointerStart;
    // Pixels to canvas units to content units: 100 pixels at scale factor 2 under a parent scale
    // of 0.5 make 100 / 2 / 0.5 = 100.
    Vec2 position = _contentStart + Vec2{moved.x / k / s.x, moved.y / k / s.y};
    const Layout l = Measure();
    // The layout was measured at the current position, so the delta is taken from there and not
    // from _contentStart.
    const Vec2 offset = CalculateOffset(l, position - c->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The position now lies on the edge; taking off the damped pull lets it out again, by
        // about 43 for an offset of -100 in a view of 200.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, l.view.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, l.view.Size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnEnable() { RememberState(); }

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {0, 0};
}

// Sets the baseline LateUpdate compares with, so that enabling the view does not count as a
// movement.
void ScrollRect::RememberState() {
    if (!Ready()) return;
    _prevPosition = content->anchoredPosition;
    _prevLayout = Measure();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c || !ViewRect()) return;
    const float dt = Time::UnscaledDeltaTime();
    Layout l = Measure();
    Vec2 offset = CalculateOffset(l, {0, 0});
    if (!_dragging && dt > 0 && (offset != Vec2{0, 0} || _velocity != Vec2{0, 0})) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = On(_velocity, axis);
            // Past an edge the spring replaces inertia but inherits its velocity, so a fast fling
            // runs on a little before it returns.
            if (movementType == MovementType::Elastic && On(offset, axis) != 0) {
                const float from = On(c->anchoredPosition, axis);
                On(position, axis) = SmoothDamp(from, from + On(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The decay does not depend on the frame rate: at 0.135, a velocity of 1000 is
                // down to about 367 after half a second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                On(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            const Vec2 clamp = CalculateOffset(l, position - c->anchoredPosition);
            position += clamp;
            // Stopped by the edge: nothing is left to carry on with.
            if (clamp.x != 0) _velocity.x = 0;
            if (clamp.y != 0) _velocity.y = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        // _prevPosition is still the last remembered one, as it is updated further down. Blending
        // evens out jitter (t is about 0.17 at 60 frames per second), and a finger held still lets
        // the velocity fade before release.
        const Vec2 measured = (c->anchoredPosition - _prevPosition) / dt;
        const float t = std::min(1.f, dt * 10);
        _velocity = _velocity + (measured - _velocity) * t;
    }
    l = Measure();
    if (c->anchoredPosition != _prevPosition || !(l.view == _prevLayout.view) || !(l.content == _prevLayout.content)) {
        // Stored before the event, so a move made by a handler is noticed as a new change in the
        // next frame.
        _prevPosition = c->anchoredPosition;
        _prevLayout = l;
        onValueChanged.Invoke(NormalizedPosition());
    }
}

} // namespace engine
