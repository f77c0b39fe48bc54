/*
 * Merges several lists of panel ids into one, sorted by list and not by id.
 */
#include "cheats/CheatToolList.h"

#include <algorithm>

namespace cheats {

std::vector<std::string> CheatToolList::JoinByOrder(std::vector<CheatToolList> lists) {
    // Stable, so lists of equal order keep their incoming order: 5:{A}, 0:{B}, 5:{C} gives B, A,
    // C.
    std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.Order() < b.Order(); });
    std::vector<std::string> ids;
    for (const auto& list : lists) {
        for (auto& id : list.GetIds()) {
            ids.push_back(std::move(id));
        }
    }
    return ids;
}

} // namespace cheats
