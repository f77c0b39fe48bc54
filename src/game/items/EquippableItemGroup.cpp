/*
 * Registers the browser's tabs and lists with reflection and builds the text identity of an item
 * from its place in a tab.
 */
#include "game/items/EquippableItemGroup.h"

#include "engine/core/Object.h"

namespace game {

using namespace engine;

BV_REFLECT(EquippableItemGroup) {
    t.Field("icon", &EquippableItemGroup::icon);
    t.Field("bg", &EquippableItemGroup::bg);
    t.Field("bgSelected", &EquippableItemGroup::bgSelected);
    t.Field("itemBg", &EquippableItemGroup::itemBg);
    t.Field("itemBgEquipped", &EquippableItemGroup::itemBgEquipped);
    t.Field("items", &EquippableItemGroup::items, CanBeEmpty);
}

BV_REFLECT(EquippableItemGroupList) {
    t.Field("icon", &EquippableItemGroupList::icon);
    t.Field("groups", &EquippableItemGroupList::groups, CanBeEmpty);
}

// Group "Hats" with item "Cap" gives "Hats/Cap". Renaming either object changes the identity, so
// outfits saved under the old one no longer match.
std::string ItemIdentity(const EquippableItemGroup& group, const EquippableItem& item) {
    return group.GetObject()->Name() + "/" + item.GetObject()->Name();
}

} // namespace game
