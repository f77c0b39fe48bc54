/*
 * Gives the banner strip its reflection entry, which adds no fields.
 */
#include "ads/crosspromo/CrossPromoAdsWindowBanner.h"

namespace ads {

BV_REFLECT(CrossPromoAdsWindowBanner) {}

} // namespace ads
