#pragma once
// EquippableItemGroup: one tab of the item browser, its items in display order. The group's object
// name is the first half of its items' identities, and the group's object (or a child of it) may
// carry a camera whose position and size frame the doll for the tab.
// EquippableItemGroupList: the groups of one doll. List 0 serves the girl, list k the boy whose
// profile id is k, so the catalogue holds one list more than the highest boy id.
#include "engine/core/Reflection.h"
#include "engine/core/ValidatedComponent.h"
#include "game/items/EquippableItem.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class EquippableItemGroup : public engine::ValidatedComponent {
    BV_COMPONENT(EquippableItemGroup, engine::ValidatedComponent)
public:
    std::shared_ptr<engine::Sprite> icon;           // on the group's button
    std::shared_ptr<engine::Sprite> bg;             // the button when not selected
    std::shared_ptr<engine::Sprite> bgSelected;     // the button of the selected group
    std::shared_ptr<engine::Sprite> itemBg;         // an item button whose item is not worn
    std::shared_ptr<engine::Sprite> itemBgEquipped; // an item button whose item is worn
    std::vector<engine::Ref<EquippableItem>> items; // templates
};

class EquippableItemGroupList : public engine::ValidatedComponent {
    BV_COMPONENT(EquippableItemGroupList, engine::ValidatedComponent)
public:
    std::shared_ptr<engine::Sprite> icon; // on the list-cycling button while this list is the next one
    std::vector<engine::Ref<EquippableItemGroup>> groups;
};

// The identity of an item of a group: group object name + "/" + item object name.
[[nodiscard]] std::string ItemIdentity(const EquippableItemGroup& group, const EquippableItem& item);

} // namespace game
