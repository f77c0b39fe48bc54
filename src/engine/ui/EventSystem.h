#pragma once
// Routes touches to UI controls: a press goes to the control under it, a release over the same
// control clicks it, and a move beyond the drag threshold hands the touch to the nearest drag
// handler (a scroll view or a slider), cancels the click and releases the control that took the
// press. Every enabled component of the receiving object that implements a handler gets the event
// (a button and a long-press watcher on one card both see the press).
// A press on a control that appeared less than `settleSeconds` ago neither presses nor clicks it:
// with the frame loop dropping presses made before a click's result was drawn, a quick second tap
// meant for what was there before (a double tap on a tick that brings "Go" up in its place) is lost.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace engine {

class Object;
class World;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position; // screen pixels, origin bottom-left
    Vec2 pressPosition;
    Vec2 delta;
    Ref<Object> pressed;     // object whose press handlers took the press; it gets the release
    Ref<Object> clickTarget; // object whose click handlers a release over it calls
    Ref<Object> dragged;     // object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    // A drag handler may clear it on OnInitializePotentialDrag to follow the pointer at once (sliders).
    bool useDragThreshold = true;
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
    // At the press, before any movement (a scroll view stops its fling here).
    virtual void OnInitializePotentialDrag(PointerEventData& e) {}
    virtual void OnBeginDrag(PointerEventData& e) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) {}
};

// Takes the mouse wheel over it (a scroll view).
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    // `delta` in the receiver's content units (wheel notches already scaled).
    virtual void OnScroll(Vec2 delta) = 0;
};

class EventSystem {
public:
    // Content units one wheel notch scrolls.
    static constexpr float kUnitsPerNotch = 80;

    // One frame of touches (called by the frame loop before updates).
    void Process(World& world, const std::vector<Touch>& touches);
    // The frame's wheel notches at `position` go to the scroll handler under it.
    void ProcessWheel(World& world, Vec2 position, Vec2 notches);
    // A click was delivered since the last call (the frame loop asks once a frame).
    [[nodiscard]] bool TakeClicked() { return std::exchange(_clicked, false); }
    // True when the pointer (or, with -1, any pointer down this frame) is over a UI element that catches hits.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;
    [[nodiscard]] static bool IsPointerOverUi(World& world, Vec2 screen);
    // Pixels a press must move before it becomes a drag.
    float dragThreshold = 12;
    // Real seconds a control is on screen before a press can press it.
    double settleSeconds = 0.25;

    static EventSystem& Current();

private:
    std::map<int, PointerEventData> _pointers;
    std::map<int, bool> _over;
    bool _clicked = false;
};

// The nearest object from `o` upwards whose component implements handler H (and that component).
template <class H> H* FindHandlerUpwards(Object* o, Object** owner = nullptr);
// Calls `f(handler)` on every enabled component implementing H of the nearest object from `o`
// upwards that has one; returns that object (null when none). An exception ends that handler only.
template <class H, class F> Object* ExecuteUpwards(Object* o, F&& f);

} // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class H> H* FindHandlerUpwards(Object* o, Object** owner) {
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

// For ExecuteUpwards: one error-log line per failed handler.
void LogHandlerFailure(const char* what);

template <class H, class F> Object* ExecuteUpwards(Object* o, F&& f) {
    Object* owner = nullptr;
    if (!FindHandlerUpwards<H>(o, &owner)) return nullptr;
    // Handlers may add or remove components: collect first, call after.
    std::vector<Ref<Component>> targets;
    for (const auto& c : owner->Components())
        if (c->Enabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->Enabled()) continue;
        try {
            f(*dynamic_cast<H*>(c));
        } catch (const std::exception& ex) {
            LogHandlerFailure(ex.what());
        }
    }
    return owner;
}
} // namespace engine
