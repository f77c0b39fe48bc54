#pragma once
// What a network adapter answers about its ad units, asked by ad type: the same for every network.
#include "ads/core/AdsTypes.h"

#include <string_view>
#include <vector>

namespace ads {

class BaseAdScript;

// The first unit of that type is ready to show. Two units of one type are a set-up fault, logged
// (development builds) with the network's name.
[[nodiscard]] bool IsUnitReadyForShow(const std::vector<BaseAdScript*>& units, AdsType type, std::string_view network);
// A unit of that type is loading or showing now.
[[nodiscard]] bool IsUnitExecutingNow(const std::vector<BaseAdScript*>& units, AdsType type, std::string_view network);
void DisposeUnits(const std::vector<BaseAdScript*>& units);

} // namespace ads
