/*
 * Converts received command ids to their names and host text back to ids, both through one table
 * indexed by the numeric value. Parsing tries the names first and then a strict decimal number, so
 * it can return an id for which the name lookup gives an empty view.
 */
#include "services/bridge/ExternalRecieveCmdId.h"

#include <array>
#include <charconv>

namespace services {

namespace {
// A name's position is its enumeration value, so the order must follow the header: index 15 is
// "OnRateState". A size larger than the list would leave empty names at the end, and empty text
// would then parse as one of them.
constexpr std::array<std::string_view, 17> kNames = {"None",
                                                     "Inited",
                                                     "SetCurrentLanguage",
                                                     "SetDomain",
                                                     "Focused",
                                                     "UnFocus",
                                                     "SetUserAutentificatedState",
                                                     "OnAutentificationClose",
                                                     "OnAdsInterstitialOpen",
                                                     "OnAdsInterstitialClose",
                                                     "OnAdsInterstitialFailed",
                                                     "OnAdsRewardOpen",
                                                     "OnAdsRewardClose",
                                                     "OnAdsRewardRecieved",
                                                     "OnAdsRewardFailed",
                                                     "OnRateState",
                                                     "UserLogined"};
} // namespace

std::string_view ExternalRecieveCmdIdName(ExternalRecieveCmdId id) {
    // Compared as a signed number, so a negative id is refused before the cast to an index.
    const auto i = static_cast<int32_t>(id);
    return i >= 0 && i < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<ExternalRecieveCmdId> ParseExternalRecieveCmdId(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text) return static_cast<ExternalRecieveCmdId>(i);
    // Decimal digits with an optional sign, nothing else (no spaces, no hex).
    std::string_view digits = text;
    // Drops one sign only: in "+-5" the '-' remains and fails the digit check.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    // Empty text and a lone sign end here, so text.front() below always has a character to read.
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // std::from_chars accepts a leading '-' but not a '+', so "+7" is passed on as "7".
    if (text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow is reported through ec: "2147483648" gives none, while "-2147483648" still fits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<ExternalRecieveCmdId>(value);
}

} // namespace services
