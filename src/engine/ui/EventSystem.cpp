#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EventSystem& EventSystem::Current() { return Engine::Get().Events(); }

bool EventSystem::IsPointerOverUi(World& world, Vec2 screen) { return !RaycastUi(world, screen).empty(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0) {
        for (auto& [id, over] : _over)
            if (over) return true;
        return false;
    }
    auto it = _over.find(pointerId);
    return it != _over.end() && it->second;
}

void EventSystem::Process(World& world, const std::vector<Touch>& touches) {
    _over.clear();
    for (const Touch& t : touches) {
        const auto hits = RaycastUi(world, t.position);
        _over[t.fingerId] = !hits.empty();
        Object* top = hits.empty() ? nullptr : hits.front()->GetObject();
        try {
            if (t.phase == TouchPhase::Began) {
                PointerEventData e;
                e.pointerId = t.fingerId;
                e.position = e.pressPosition = t.position;
                e.eligibleForClick = true;
                Object* pressOwner = nullptr;
                if (auto* h = FindHandlerUpwards<IPointerDownHandler>(top, &pressOwner)) h->OnPointerDown(e);
                Object* clickOwner = nullptr;
                FindHandlerUpwards<IPointerClickHandler>(top, &clickOwner);
                e.pressed = Ref<Object>(clickOwner ? clickOwner : pressOwner);
                Object* dragOwner = nullptr;
                FindHandlerUpwards<IDragHandler>(top, &dragOwner);
                e.dragged = Ref<Object>(dragOwner);
                _pointers[t.fingerId] = e;
                continue;
            }
            auto it = _pointers.find(t.fingerId);
            if (it == _pointers.end()) continue;
            PointerEventData& e = it->second;
            e.delta = t.position - e.position;
            e.position = t.position;
            if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
                if (!e.dragging && e.dragged && Vec2::Distance(e.position, e.pressPosition) >= dragThreshold) {
                    e.dragging = true;
                    e.eligibleForClick = false;
                    if (auto* h = FindHandlerUpwards<IDragHandler>(e.dragged.Get())) h->OnBeginDrag(e);
                }
                if (e.dragging && t.phase == TouchPhase::Moved)
                    if (auto* h = FindHandlerUpwards<IDragHandler>(e.dragged.Get())) h->OnDrag(e);
                continue;
            }
            // Ended or cancelled.
            PointerEventData done = e;
            _pointers.erase(it);
            if (Object* p = done.pressed.Get())
                if (auto* h = FindHandlerUpwards<IPointerUpHandler>(p)) h->OnPointerUp(done);
            if (done.dragging) {
                if (auto* h = FindHandlerUpwards<IDragHandler>(done.dragged.Get())) h->OnEndDrag(done);
            } else if (t.phase == TouchPhase::Ended && done.eligibleForClick && done.pressed) {
                Object* clickOwner = nullptr;
                auto* h = FindHandlerUpwards<IPointerClickHandler>(top, &clickOwner);
                if (h && clickOwner == done.pressed.Get()) h->OnPointerClick(done);
            }
        } catch (const std::exception& ex) {
            Log::Error(std::string("UI event handler failed: ") + ex.what());
        }
    }
}

} // namespace engine
