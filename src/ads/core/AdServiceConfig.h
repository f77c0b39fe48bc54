#pragma once
// Compile-time settings of the ad library.
#include "ads/core/AdsTypes.h"

namespace ads {

class AdServiceConfig {
public:
    // Build setting of the Google Play package; nothing reads it at run time.
    static constexpr bool GooglePlay_Use_RemovePermission_AD_ID = true;
    // Where banner adapters place the banner.
    static constexpr BannerPos BANNER_ORIENTATION = BannerPos::TOP_CENTER;
    // The kind of game; nothing reads it at run time.
    static constexpr GameTypeId GameType = GameTypeId::DressUp;
};

} // namespace ads
