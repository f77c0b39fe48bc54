#pragma once
// The height of the cross-promotion banner strip, authored in canvas units, as the ad service
// reports it in screen pixels.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/presentation/CanvasInfo.h"

namespace ads {

class CrossPromoAdsBannerSize : public engine::Component {
    BV_COMPONENT(CrossPromoAdsBannerSize, engine::Component)
public:
    float _bannerHeight = 150; // canvas units

    // _bannerHeight in screen pixels, through the canvas scaler above.
    [[nodiscard]] float HeightInPixels();

private:
    services::CanvasInfo _canvasInfo;
};

} // namespace ads
