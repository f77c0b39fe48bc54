#pragma once
// ItemTileDrag: dressing by drag. On an item button of the dress-up grid: a drag that sets off
// upwards (towards the dolls) lifts the item's icon and carries it under the finger; let go over
// the active doll, the item is worn as a tap on its tile wears it, anywhere else nothing is worn.
// A drag along the grid scrolls the grid as before (it is handed to the scroll view around it).
// A locked tile is never lifted.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class ScrollRect;
}

namespace game {

class ItemTileDrag : public engine::Component, public engine::IDragHandler {
    BV_COMPONENT(ItemTileDrag, engine::Component)
public:
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnDisable() override;

    // The icon being carried, or null.
    [[nodiscard]] engine::Object* Ghost() const { return _ghost.Get(); }

private:
    [[nodiscard]] engine::ScrollRect* Scroll() const;
    void MoveGhost(engine::Vec2 screen);
    void DropGhost();
    engine::Ref<engine::Object> _ghost;
    engine::Ref<engine::ScrollRect> _forwardTo; // the drag scrolls the grid
};

} // namespace game
