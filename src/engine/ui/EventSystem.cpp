/*
 * Turns raw touches into press, drag and click calls on UI objects. Process casts each touch into
 * the UI and takes the front hit as the object under the finger; handlers are then searched for
 * from there up through its parents. What a finger began is kept in _pointers under its id until
 * it ends, so later phases go to the objects chosen at the press. A touch ends as a drag or a
 * click, not both. The wheel takes its own path and leaves this state alone.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EventSystem& EventSystem::Current() { return Engine::Get().Events(); }

bool EventSystem::IsPointerOverUi(World& world, Vec2 screen) { return !RaycastUi(world, screen).empty(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id asks about any finger. The answers describe the touches of the latest Process
    // call, which rebuilds _over, so a finger not in it counts as not over the UI.
    if (pointerId < 0) {
        for (auto& [id, over] : _over)
            if (over) return true;
        return false;
    }
    auto it = _over.find(pointerId);
    return it != _over.end() && it->second;
}

void EventSystem::ProcessWheel(World& world, Vec2 position, Vec2 notches) {
    if (notches.x == 0 && notches.y == 0) return;
    const auto hits = RaycastUi(world, position);
    Object* top = hits.empty() ? nullptr : hits.front()->GetObject();
    ExecuteUpwards<IScrollHandler>(top, [&](IScrollHandler& h) { h.OnScroll(notches * kUnitsPerNotch); });
}

void LogHandlerFailure(const char* what) { Log::Error(std::string("UI event handler failed: ") + what); }

namespace {
// The control a press would click came up only a moment ago: the press was meant for what was
// there before it.
bool JustShown(Object* clickOwner, double settleSeconds) {
    // With settleSeconds at 0.3, a button whose object appeared 0.1 seconds ago refuses the press.
    // Only enabled controls on the click owner itself are looked at, not those on its parents.
    if (!clickOwner) return false;
    for (const auto& c : clickOwner->Components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && c->Enabled() && s->ShownFor() < settleSeconds)
            return true;
    return false;
}
} // namespace

void EventSystem::Process(World& world, const std::vector<Touch>& touches) {
    _over.clear();
    for (const Touch& t : touches) {
        const auto hits = RaycastUi(world, t.position);
        _over[t.fingerId] = !hits.empty();
        Object* top = hits.empty() ? nullptr : hits.front()->GetObject();
        if (t.phase == TouchPhase::Began) {
            PointerEventData e;
            e.pointerId = t.fingerId;
            e.position = e.pressPosition = t.position;
            // Looked up before any handler runs, since the test is about what the finger landed
            // on.
            Object* freshOwner = nullptr;
            FindHandlerUpwards<IPointerClickHandler>(top, &freshOwner);
            // Such a press neither presses nor clicks; a scroll view around the control still drags.
            if (!JustShown(freshOwner, settleSeconds)) {
                e.eligibleForClick = true;
                Object* pressOwner =
                    ExecuteUpwards<IPointerDownHandler>(top, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
                // Looked up after the press handlers ran: they may enable the control (a long-press card).
                Object* clickOwner = nullptr;
                FindHandlerUpwards<IPointerClickHandler>(top, &clickOwner);
                e.clickTarget = Ref<Object>(clickOwner);
                // When nothing handles the press, the click owner stands in, so the release is
                // still offered from there upwards.
                e.pressed = Ref<Object>(pressOwner ? pressOwner : clickOwner);
            }
            Object* dragOwner = nullptr;
            FindHandlerUpwards<IDragHandler>(top, &dragOwner);
            e.dragged = Ref<Object>(dragOwner);
            ExecuteUpwards<IDragHandler>(dragOwner, [&](IDragHandler& h) { h.OnInitializePotentialDrag(e); });
            // Stored after the handlers ran: they get the event by reference, so a
            // useDragThreshold changed in OnInitializePotentialDrag is kept. An old entry for the
            // same finger is replaced.
            _pointers[t.fingerId] = e;
            continue;
        }
        auto it = _pointers.find(t.fingerId);
        // A touch whose beginning was not seen here has no press to continue.
        if (it == _pointers.end()) continue;
        PointerEventData& e = it->second;
        // Must come before the position is overwritten; the delta is the step since the last
        // event, not since the press.
        e.delta = t.position - e.position;
        e.position = t.position;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            const float moved = Vec2::Distance(e.position, e.pressPosition);
            const float threshold = e.useDragThreshold ? dragThreshold : 0.f;
            // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly
            // 10 away. The moved > 0 test keeps a still finger from dragging when the threshold is
            // 0. With no drag handler under the press, the finger may wander and still click.
            if (!e.dragging && e.dragged && moved > 0 && moved >= threshold) {
                e.dragging = true;
                // Not given back, so returning to the starting point does not make the touch a
                // click again.
                e.eligibleForClick = false;
                // The drag takes the touch over: the control under it is let go (a button in a
                // scroll view stops looking pressed while the list moves).
                if (e.pressed && e.pressed != e.dragged) {
                    Object* released = e.pressed.Get();
                    // Cleared so that the end of the touch does not send a second OnPointerUp; the
                    // object is fetched first because the call still needs it.
                    e.pressed = nullptr;
                    ExecuteUpwards<IPointerUpHandler>(released, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                }
                ExecuteUpwards<IDragHandler>(e.dragged.Get(), [&](IDragHandler& h) { h.OnBeginDrag(e); });
            }
            // Also runs for the event that started the drag, so OnBeginDrag is followed at once by
            // an OnDrag with the same delta.
            if (e.dragging && t.phase == TouchPhase::Moved)
                ExecuteUpwards<IDragHandler>(e.dragged.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
            continue;
        }
        // Ended or cancelled.
        PointerEventData done = e;
        _pointers.erase(it);
        if (Object* p = done.pressed.Get())
            ExecuteUpwards<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(done); });
        if (done.dragging) {
            // A cancelled touch ends its drag too, whereas a click needs a real Ended.
            ExecuteUpwards<IDragHandler>(done.dragged.Get(), [&](IDragHandler& h) { h.OnEndDrag(done); });
        } else if (t.phase == TouchPhase::Ended && done.eligibleForClick && done.clickTarget) {
            Object* clickOwner = nullptr;
            // The release must find the same click owner as the press. Pressing a button's label
            // and letting go on its background still clicks, since both lead up to the button.
            FindHandlerUpwards<IPointerClickHandler>(top, &clickOwner);
            if (clickOwner && clickOwner == done.clickTarget.Get()) {
                _clicked = true;
                ExecuteUpwards<IPointerClickHandler>(clickOwner,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(done); });
            }
        }
    }
}

} // namespace engine
