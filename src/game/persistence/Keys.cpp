/*
 * Builds the store keys that carry a number, as plain text with no access to the store. Readers
 * and writers both get their keys here, so changing a spelling would leave data already saved
 * under the old key unfound. List keys build on a list name, which may itself come from
 * OutfitList.
 */
#include "game/persistence/Keys.h"

namespace game::keys {

namespace {
std::string Join(std::string_view a, int n, std::string_view b = {}) {
    std::string s(a);
    s += std::to_string(n);
    s += b;
    return s;
}
} // namespace

std::string OutfitList(int coupleId) {
    std::string pattern = EquippedItemsListPattern;
    // The pattern must contain "{0}", because replace throws when the position is npos. The 3 is
    // the length of that mark; couple 7 gives "EquippedItemsList_couple7".
    const auto at = pattern.find("{0}");
    return pattern.replace(at, 3, std::to_string(coupleId));
}

std::string CountedListCount(std::string_view listName) { return "alst_" + std::string(listName) + "_cnt"; }
std::string CountedListElement(std::string_view listName, int index) {
    return Join("alst_" + std::string(listName) + "_", index);
}

std::string IntListCount(std::string_view prefix) { return std::string(prefix) + "LenIntList"; }
// No separator goes before the index: prefix "CoupleIds" with index 2 gives "CoupleIds2".
std::string IntListElement(std::string_view prefix, int index) { return Join(prefix, index); }

std::string CoupleBoy(int coupleId) { return Join("couple", coupleId, "_boy"); }
std::string CoupleGirl(int coupleId) { return Join("couple", coupleId, "_girl"); }
std::string CouplePic(int coupleId) { return Join("couple", coupleId, "_pic"); }

std::string PerCouple(std::string_view objectName, int coupleId) {
    return Join(std::string(objectName) + "_", coupleId);
}

std::string RewardLock(std::string_view lockObjectName, int doll, int group) {
    return Join(std::string(lockObjectName) + "_doll_", doll, "group_index" + std::to_string(group));
}

std::string ManItems(int coupleId) { return Join("ManItems", coupleId); }
std::string GirlItems(int coupleId) { return Join("GirlItems", coupleId); }
std::string SaveAchive(int coupleId) { return Join("save_achive_", coupleId); }

} // namespace game::keys
