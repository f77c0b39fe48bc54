#pragma once
// Commands received from the host, as the bridge's OnExternalCmdRecieved reports them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace services {

enum class ExternalRecieveCmdId : int32_t {
    None = 0,
    Inited = 1,
    SetCurrentLanguage = 2,
    SetDomain = 3,
    Focused = 4,
    UnFocus = 5,
    SetUserAutentificatedState = 6,
    OnAutentificationClose = 7,
    OnAdsInterstitialOpen = 8,
    OnAdsInterstitialClose = 9,
    OnAdsInterstitialFailed = 10,
    OnAdsRewardOpen = 11,
    OnAdsRewardClose = 12,
    OnAdsRewardRecieved = 13,
    OnAdsRewardFailed = 14,
    OnRateState = 15,
    UserLogined = 16,
};

// The value's name; empty for a number outside the enumeration.
[[nodiscard]] std::string_view ExternalRecieveCmdIdName(ExternalRecieveCmdId id);
// A value name in its exact case, or a decimal number (any 32-bit value, as the host may send
// numbers the game does not know yet); none for anything else.
[[nodiscard]] std::optional<ExternalRecieveCmdId> ParseExternalRecieveCmdId(std::string_view text);

} // namespace services
