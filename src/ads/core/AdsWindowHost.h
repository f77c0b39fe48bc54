#pragma once
// The component of the ad service's template that the in-house adapters show their windows on (the
// cross-promotion view). The ad service knows only this much of it: it hands itself over when it is
// made, since the view lives inside the service's own template and the container can't inject it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ads {

class IAdsService;

class AdsWindowHost : public engine::Component {
    BV_COMPONENT(AdsWindowHost, engine::Component)
public:
    virtual void SetAdsService(IAdsService* adsService) = 0;
};

} // namespace ads
