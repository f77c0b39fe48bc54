#pragma once
// Doll: one dressable character of the couple on the dress-up screen (tag "PlayerGirl" or
// "PlayerMan"). Its slot table says which item template fills each slot; `displayedItems` maps each
// template it has worn to its displayed copy. All equipping goes through the operations here, which
// keep the table, the copies, the hiding, the colour and variant panels and the unsaved outfit list
// in step.
//
// Invariants: a template that fills one slot fills all of its `neededSlots`, and its live copy is a
// child of the doll, placed where the template stands; two templates never share a slot. Every
// direct child of a doll's object is a displayed copy (the outfit checks rely on it).
#include "engine/core/Reflection.h"
#include "engine/core/ValidatedComponent.h"
#include "game/items/EquippableItem.h"

#include <memory>
#include <vector>

namespace game {

class DressUpContext;
class RestoringDollState;

class Doll : public engine::ValidatedComponent {
    BV_COMPONENT(Doll, engine::ValidatedComponent)
public:
    // A template this doll has worn and its displayed copy (empty once taken off; the entry stays).
    struct DisplayedItem {
        engine::Ref<EquippableItem> item;
        engine::Ref<EquippableItem> copy;
    };

    // Avatar shown on the couple screens.
    std::shared_ptr<engine::Sprite> ava;
    // Worn when the couple has no saved outfit (the doll's own hair and eyes, say).
    std::vector<engine::Ref<EquippableItem>> defaultDollSpecificItems;
    // The slot table: entry s is the template filling slot s, or empty. NUM_OF entries.
    std::vector<engine::Ref<EquippableItem>> itemPrefabsForSlots = std::vector<engine::Ref<EquippableItem>>(NUM_OF);
    // In the order the templates were first worn.
    std::vector<DisplayedItem> displayedItems;
    // The screen's ColorChange, shared by both dolls of a couple; set by the screen.
    engine::Ref<engine::Component> colorChange;

    [[nodiscard]] const std::vector<engine::Ref<EquippableItem>>& ItemPrefabsForSlots() const {
        return itemPrefabsForSlots;
    }

    // True if `item` fills at least one entry of the slot table.
    [[nodiscard]] bool HasItemEquipped(const EquippableItem* item) const;
    // Wears a template, taking off whatever shares a slot with it. `needSave` records the change in
    // the unsaved outfit list (restoring a saved outfit passes false).
    void EquipItem(EquippableItem* newItem, bool needSave);
    // Takes off every worn template that fills one of `item`'s slots (each once).
    void UnequipAllItemsSharingSlotWith(const EquippableItem* item, bool needSave);
    // Takes off a worn template: empties each of its slots, destroys its copy, resets the outfit
    // score and re-runs the outfit checks.
    void UnequipItem(EquippableItem* item, bool needSave);
    // Takes off the template whose copy is `displayedItem`, recording it; nothing if this doll does
    // not show it.
    void UnequipDisplayedItem(const EquippableItem* displayedItem);
    [[nodiscard]] bool HasDisplayedItemEquipped(const EquippableItem* displayedItem) const;
    // Writes "Equip_Deafult", then wears each default item, recording it.
    void EquipDefaultDollSpecificItems();
    // Applies the hiding rule to every worn copy carrying Hidden.
    void ProcessHiding();
    void SetColorChange(engine::Component* newcolorChange);

    // The live displayed copy of a template, or null.
    [[nodiscard]] EquippableItem* DisplayedCopyOf(const EquippableItem* item) const;

    // Receives the dress-up screen's context (couple, screen steps) and the outfit store.
    void Construct(DressUpContext& context, RestoringDollState& store) {
        _context = &context;
        _store = &store;
    }

protected:
    void OnAwake() override;

private:
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
};

} // namespace game
