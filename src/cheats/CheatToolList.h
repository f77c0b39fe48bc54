#pragma once
// One list of panel ids for the cheat tool bar; a build may carry several, joined by `Order`.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cheats {

class CheatToolList {
public:
    CheatToolList(std::int32_t order, std::vector<std::string> ids) : _order(order), _cheatToolList(std::move(ids)) {}

    [[nodiscard]] std::int32_t Order() const { return _order; }
    [[nodiscard]] std::vector<std::string> GetIds() const { return _cheatToolList; }

    // The tool bar's buttons: every list's ids, lists in ascending `Order`.
    [[nodiscard]] static std::vector<std::string> JoinByOrder(std::vector<CheatToolList> lists);

private:
    std::int32_t _order = 0;
    std::vector<std::string> _cheatToolList;
};

} // namespace cheats
