#pragma once
// Commands the game sends to its host; the name of a value is the name of the host function called.
#include <cstdint>
#include <string_view>

namespace services {

enum class ExternalSendingCmdId : int32_t {
    None = 0,
    GetCurrentLanguage = 1,
    GetCurrentDomain = 2,
    ExecuteFocusWatcher = 3,
    GetAutentificationState = 4,
    ShowAutentification = 5,
    ShowAdsInterstitial = 6,
    ShowAdsReward = 7,
    ShowBanner = 8,
    GetRateAvailiableState = 9,
    ShowRateNative = 10,
};

// The value's name; empty for a number outside the enumeration.
[[nodiscard]] std::string_view ExternalSendingCmdIdName(ExternalSendingCmdId id);

} // namespace services
