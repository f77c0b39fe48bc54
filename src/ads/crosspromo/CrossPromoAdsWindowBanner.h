#pragma once
// The cross-promotion banner strip; the view shows those named with the suffix "_Top".
#include "ads/crosspromo/CrossPromoAdsWindow.h"

namespace ads {

class CrossPromoAdsWindowBanner : public CrossPromoAdsWindow {
    BV_COMPONENT(CrossPromoAdsWindowBanner, CrossPromoAdsWindow)
};

} // namespace ads
