/*
 * Checks that lists are joined by their number, lowest first (-1 before 20), with the names inside
 * a list kept in order, and that no lists give an empty result.
 */
#include "cheats/CheatToolList.h"

#include <gtest/gtest.h>

namespace cheats {
namespace {

TEST(CheatToolListTest, ToolBarJoinsListsInAscendingOrder) {
    const std::vector<CheatToolList> lists = {
        CheatToolList(20, {"ConsentCheatPanel"}),
        CheatToolList(-1, {"GeneralCheatPanel", "AdsCheatPanel"}),
    };
    EXPECT_EQ(CheatToolList::JoinByOrder(lists),
              (std::vector<std::string>{"GeneralCheatPanel", "AdsCheatPanel", "ConsentCheatPanel"}));
    EXPECT_TRUE(CheatToolList::JoinByOrder({}).empty());
}

} // namespace
} // namespace cheats
