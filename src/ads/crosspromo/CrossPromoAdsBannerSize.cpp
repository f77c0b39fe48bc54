/*
 * Converts the authored strip height to screen pixels, initialising the canvas information again
 * on each call.
 */
#include "ads/crosspromo/CrossPromoAdsBannerSize.h"

namespace ads {

BV_REFLECT(CrossPromoAdsBannerSize) { t.Field("_bannerHeight", &CrossPromoAdsBannerSize::_bannerHeight); }

float CrossPromoAdsBannerSize::HeightInPixels() {
    _canvasInfo.Init(*this);
    return _bannerHeight * _canvasInfo.canvas2pixels();
}

} // namespace ads
