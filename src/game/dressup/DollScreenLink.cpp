/*
 * Passes each equip step on to the screen's controllers, looked up anew on every call; a step
 * whose controller is absent does nothing.
 */
#include "game/dressup/DollScreenLink.h"

#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/items/Doll.h"
#include "services/container/ScreenHub.h"

namespace game {

void DollScreenLink::ClearVariants() {
    if (auto* panel = _screens.Find<ColorPanelItems>()) panel->clear();
}

void DollScreenLink::ChooseColoredGroup(Doll& doll, EquippableItem& copy) {
    engine::Component* c = doll.colorChange.Get();
    // The doll holds its colour control as a plain Component, so the type is checked before the
    // cast; an empty or different component is ignored.
    if (c && c->Type().IsA(ColorChange::StaticType())) static_cast<ColorChange*>(c)->ChooseColoredGroup(&copy);
}

void DollScreenLink::PanelChooseEyes(EquippableItem& copy) {
    if (auto* panel = _screens.Find<ColorPanelItems>()) panel->PanelChooseEyes(&copy);
}

void DollScreenLink::CheckOutfits() {
    if (auto* check = _screens.Find<CheckItemComplect>()) {
        check->Check("PlayerGirl");
        check->Check("PlayerMan");
    }
}

} // namespace game
