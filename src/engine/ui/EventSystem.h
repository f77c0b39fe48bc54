#pragma once
// Routes touches to UI controls: a press goes to the control under it, a release over the same
// control clicks it, and a move beyond the drag threshold hands the touch to the nearest drag
// handler (a scroll view or a slider) and cancels the click.
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace engine {

class Object;
class World;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 pressPosition;
    Vec2 delta;
    Ref<Object> pressed;  // object that took the press
    Ref<Object> dragged;  // object that took the drag
    bool eligibleForClick = false;
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) {}
};

class EventSystem {
public:
    // One frame of touches (called by the frame loop before updates).
    void Process(World& world, const std::vector<Touch>& touches);
    // True when the pointer (or, with -1, any pointer down this frame) is over a UI element that catches hits.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;
    [[nodiscard]] static bool IsPointerOverUi(World& world, Vec2 screen);
    // Pixels a press must move before it becomes a drag.
    float dragThreshold = 12;

    static EventSystem& Current();

private:
    std::map<int, PointerEventData> _pointers;
    std::map<int, bool> _over;
};

// The nearest object from `o` upwards whose component implements handler H (and that component).
template <class H>
H* FindHandlerUpwards(Object* o, Object** owner = nullptr);

} // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class H>
H* FindHandlerUpwards(Object* o, Object** owner) {
    for (; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (!c->Enabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (owner) *owner = o;
                return h;
            }
        }
    }
    return nullptr;
}
} // namespace engine
