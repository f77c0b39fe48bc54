#pragma once
// Places the banner strip inside the screen's safe area once, when it starts: below a top notch
// (Align Top) or above a bottom inset (Align Bottom). Any other Align is an authoring fault.
#include "ads/core/AdsTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/presentation/CanvasInfo.h"

namespace ads {

class CrossPromoAdsBannerCorrectToSaveArea : public engine::Component {
    BV_COMPONENT(CrossPromoAdsBannerCorrectToSaveArea, engine::Component)
public:
    Align align = Align::Top;

    // Throws std::runtime_error "Can't process value of allign '<name>'!" for an Align other than
    // Top and Bottom.
    void Start() override;

private:
    services::CanvasInfo _canvasInfo;
};

} // namespace ads
