#pragma once
// ScrollRect: a view onto a content rectangle larger than it. A drag moves the content; on release
// the content keeps moving with the drag's velocity and slows down (inertia, real time); past the
// edges it springs back (Elastic), stops (Clamped) or goes on (Unrestricted).
//
// Positions: the content's anchoredPosition moves; velocity is in those units per second.
// Normalised position: 0 shows the left/bottom edge of the content, 1 the right/top edge (a
// vertical list starts at 1). Setting it moves the content at once and stops that axis.
// onValueChanged runs in LateUpdate after the content or either rectangle changed, with the
// normalised position.
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class RectTransform;

// An event carrying a position. Code listeners get the position; bindings in data get their
// authored argument (a position is not a handler argument, so "$value" passes nothing), which is
// how a handler such as OnListMoved(ScrollRect*) with "arg": "$self" is bound.
class Vec2Event {
public:
    std::vector<EventBinding> bindings;
    // The listener stays while the subscription is kept; one that throws is logged.
    Subscription AddListener(std::function<void(Vec2)> f);
    void RemoveAllListeners() { _listeners.Clear(); }
    [[nodiscard]] size_t ListenerCount() const { return _listeners.Count(); }
    void Invoke(Vec2 value) const;

private:
    Signal<Vec2> _listeners;
};

template <> struct FieldCodec<Vec2Event> {
    static constexpr const char* Name = "event";
    static void Load(const Json& j, Vec2Event& v, LoadContext& ctx) { LoadBindings(j, v.bindings, ctx); }
    static void Copy(const Vec2Event& s, Vec2Event& d, const CloneContext& c) {
        CopyBindings(s.bindings, d.bindings, c);
    }
    static void Validate(const Vec2Event&, FieldFlags, const Validator&, const std::string&) {}
};

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
    BV_COMPONENT(ScrollRect, Component)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // smoothing time in seconds of the spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // part of the velocity kept after one second
    float scrollSensitivity = 1;
    Vec2Event onValueChanged;

    [[nodiscard]] Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 v) { _velocity = v; }
    void StopMovement() { _velocity = {0, 0}; }
    [[nodiscard]] bool IsDragging() const { return _dragging; }

    [[nodiscard]] Vec2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vec2 p);
    [[nodiscard]] float HorizontalNormalizedPosition() const { return NormalizedOn(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
    [[nodiscard]] float VerticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }

    // A wheel or trackpad step (y > 0 towards the top of the content) times scrollSensitivity.
    void Scroll(Vec2 wheelDelta);
    // The mouse wheel over the view: on a list that only scrolls sideways, wheel down (and right)
    // shows what follows.
    void OnScroll(Vec2 delta) override;
    // The viewport, or the scroll view's own rectangle.
    [[nodiscard]] RectTransform* ViewRect() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Box {
        Vec2 min, max;
        [[nodiscard]] Vec2 Size() const { return max - min; }
        bool operator==(const Box&) const = default;
    };
    struct Layout {
        Box view, content; // in the content's anchoredPosition units
    };
    [[nodiscard]] bool Ready() const;
    [[nodiscard]] Layout Measure() const;
    // How far the content must move (after moving it by `delta`) to be back within the edges.
    [[nodiscard]] Vec2 CalculateOffset(const Layout& l, Vec2 delta) const;
    [[nodiscard]] float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);
    void SetContentPosition(Vec2 position);
    void RememberState();

    Vec2 _velocity;
    bool _dragging = false;
    Vec2 _pointerStart; // screen pixels
    Vec2 _contentStart;
    Vec2 _prevPosition;
    Layout _prevLayout;
};

} // namespace engine
