#pragma once
// Enumerations shared by the ad service, its adapters and the game. Values are fixed: scene data and
// configuration store them as numbers.
#include <cstdint>
#include <string_view>

namespace ads {

// Setting: the maker's web site, where an in-house ad links when it has no store page of its own.
inline constexpr const char* kMakerWebsiteSetting = "makerWebsiteUrl";

enum class AdsType : uint8_t {
    Unknown = 0,
    Banner = 1,
    Interstitial = 2,
    Reward = 3,
    RewardedInterstitial = 4,
    AppOpen = 5,
};

enum class BannerPos : int32_t {
    TOP_LEFT = 0,
    TOP_CENTER = 1,
    TOP_RIGHT = 2,
    BOTTOM_LEFT = 3,
    BOTTOM_CENTER = 4,
    BOTTOM_RIGHT = 5,
    CENTER_LEFT = 6,
    CENTER_CENTER = 7,
    CENTER_RIGHT = 8,
};

// How a panel keeps clear of the banner and the screen's safe-area insets.
enum class Align : int32_t { None = 0, Top = 1, Bottom = 2, Full = 3, FullScreen = 4 };

enum class GameTypeId : int32_t { DressUp = 0, Quest = 1 };

// The enumeration name ("Banner"); "?" outside the enumeration. Log lines name types this way.
[[nodiscard]] std::string_view AdsTypeName(AdsType type);
[[nodiscard]] std::string_view AlignName(Align align);

} // namespace ads
