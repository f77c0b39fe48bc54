/*
 * Dresses a doll: it keeps which item template fills each slot and which cloned copy shows that
 * template under the doll. Equipping first takes off whatever shares a slot, then fills the slots,
 * clones the template, notifies the screen and recomputes hiding; unequipping reverses this.
 * itemPrefabsForSlots holds templates, while displayedItems pairs a template with its live copy,
 * so callers must know which of the two they hold. The saved state changes only when needSave is
 * set and a store is present.
 */
#include "game/items/Doll.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/items/DressUpContext.h"
#include "game/items/Hidden.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/Container.h"

namespace game {

using namespace engine;

BV_REFLECT(Doll) {
    t.Field("ava", &Doll::ava);
    t.Field("defaultDollSpecificItems", &Doll::defaultDollSpecificItems, CanBeEmpty);
    t.Field("itemPrefabsForSlots", &Doll::itemPrefabsForSlots, RuntimeOnly);
}

namespace {

// A slot number outside the table would write past it: such a slot is left out, with a line that
// names the item (the catalogue check reports it before it gets here).
bool InTable(Slot s, const EquippableItem& item) {
    if (IsSlot(s)) return true;
    Log::Error("Item '" + ObjectPath(item.GetObject()) + "' names slot " + std::to_string(static_cast<int>(s)) +
               ", which is no slot (0 to " + std::to_string(NUM_OF - 1) + "); left out");
    return false;
}

// A copy whose destruction is pending is gone for the rules, though it stays until the frame ends.
bool IsGoing(const Object* o) {
    // The walk goes up through the parents because UnequipItem destroys only the copy's root,
    // while a Hidden may sit on a child of it.
    for (; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

} // namespace

void Doll::OnAwake() { services::InjectSelf(*this); }

bool Doll::HasItemEquipped(const EquippableItem* item) const {
    // Empty slots hold null, so without this test a null item would count as worn.
    if (!item) return false;
    for (const auto& entry : itemPrefabsForSlots)
        if (entry == item) return true;
    return false;
}

void Doll::EquipItem(EquippableItem* newItem, bool needSave) {
    if (!newItem || !newItem->GetObject()) {
        Log::Error("Doll '" + ObjectPath(GetObject()) + "': EquipItem without an item");
        return;
    }
    // This must run before the slots are filled, since UnequipItem clears them. Equipping an item
    // already worn therefore replaces its copy instead of adding a second.
    UnequipAllItemsSharingSlotWith(newItem, needSave);
    IDollScreen* screen = _context ? _context->screen : nullptr;
    if (screen) screen->ClearVariants();
    for (Slot s : newItem->neededSlots)
        if (InTable(s, *newItem)) itemPrefabsForSlots[static_cast<size_t>(s)] = newItem;

    Object* copyObject = Instantiate(*newItem->GetObject(), GetObject(), true);
    auto* copy = copyObject->GetComponent<EquippableItem>();
    bool known = false;
    // An entry outlives its copy: UnequipItem only nulls the copy, and wearing the item again
    // reuses the entry, so each template has at most one.
    for (auto& entry : displayedItems)
        if (entry.item == newItem) {
            entry.copy = copy;
            known = true;
            break;
        }
    if (!known) displayedItems.push_back({newItem, copy});

    if (screen && copy) {
        screen->ChooseColoredGroup(*this, *copy);
        screen->PanelChooseEyes(*copy);
    }
    // Runs once the new copy is under the doll, so that its own Hidden components are processed
    // too.
    ProcessHiding();
    if (needSave && _store) _store->AddToSaved(newItem->prefabId, _context->current_couple_id);
}

void Doll::UnequipAllItemsSharingSlotWith(const EquippableItem* item, bool needSave) {
    if (!item) return;
    for (Slot s : item->neededSlots) {
        if (!IsSlot(s)) continue;
        // An item worn in slots 3 and 5 is removed once: at slot 3 UnequipItem empties both, so at
        // slot 5 Get() gives null.
        if (EquippableItem* worn = itemPrefabsForSlots[static_cast<size_t>(s)].Get()) UnequipItem(worn, needSave);
    }
}

void Doll::UnequipItem(EquippableItem* item, bool needSave) {
    if (!item) return;
    for (Slot s : item->neededSlots)
        if (IsSlot(s)) itemPrefabsForSlots[static_cast<size_t>(s)] = nullptr;
    for (auto& entry : displayedItems) {
        if (entry.item != item || !entry.copy) continue;
        if (needSave && _store) _store->RemoveFromSaved(item->prefabId, _context->current_couple_id);
        Destroy(entry.copy->GetObject());
        entry.copy = nullptr;
        break;
    }
    // The destroyed copy may still be among the children here; IsGoing keeps its Hidden components
    // out of the result.
    ProcessHiding();
    // Also reached when EquipItem replaces an item, whatever needSave says; CheckOutfits then sees
    // the doll before the new item is in its slots.
    Prefs::amountrate.Set(0);
    if (IDollScreen* screen = _context ? _context->screen : nullptr) screen->CheckOutfits();
}

void Doll::UnequipDisplayedItem(const EquippableItem* displayedItem) {
    // Entries of items taken off have a null copy, which a null argument would match.
    if (!displayedItem) return;
    for (const auto& entry : displayedItems)
        if (entry.copy == displayedItem) {
            UnequipItem(entry.item.Get(), true);
            return;
        }
}

bool Doll::HasDisplayedItemEquipped(const EquippableItem* displayedItem) const {
    if (!displayedItem) return false;
    for (const auto& entry : displayedItems)
        if (entry.copy == displayedItem) return true;
    return false;
}

void Doll::EquipDefaultDollSpecificItems() {
    Log::Info("Equip_Deafult");
    for (const auto& item : defaultDollSpecificItems) {
        if (!item) {
            Log::Error("Doll '" + ObjectPath(GetObject()) + "': a default item is missing; skipped");
            continue;
        }
        // If two defaults share a slot, the later one in the list stays on.
        EquipItem(item.Get(), true);
    }
}

void Doll::ProcessHiding() {
    for (Hidden* hidden : GetObject()->GetComponentsInChildren<Hidden>(false))
        if (!IsGoing(hidden->GetObject())) hidden->Process();
}

void Doll::SetColorChange(Component* newcolorChange) { colorChange = newcolorChange; }

EquippableItem* Doll::DisplayedCopyOf(const EquippableItem* item) const {
    for (const auto& entry : displayedItems)
        if (entry.item == item) return entry.copy.Get();
    return nullptr;
}

} // namespace game
