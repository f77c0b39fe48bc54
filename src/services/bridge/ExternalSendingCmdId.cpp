/*
 * Looks up the name of an outgoing command in a table indexed by the command's numeric value.
 */
#include "services/bridge/ExternalSendingCmdId.h"

#include <array>

namespace services {

std::string_view ExternalSendingCmdIdName(ExternalSendingCmdId id) {
    // The order must follow the enumeration: value 9 gives "GetRateAvailiableState". The name is
    // also the host function called, so its spelling has to stay as the host has it. The views
    // point at string literals and remain valid after the return.
    static constexpr std::array<std::string_view, 11> kNames = {"None",
                                                                "GetCurrentLanguage",
                                                                "GetCurrentDomain",
                                                                "ExecuteFocusWatcher",
                                                                "GetAutentificationState",
                                                                "ShowAutentification",
                                                                "ShowAdsInterstitial",
                                                                "ShowAdsReward",
                                                                "ShowBanner",
                                                                "GetRateAvailiableState",
                                                                "ShowRateNative"};
    // Signed, so a negative value fails the range check instead of becoming a huge index.
    const auto i = static_cast<int32_t>(id);
    return i >= 0 && i < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

} // namespace services
