#pragma once
// Keeps a UI panel clear of the ad banner (shown at the top of the screen) and of the screen's
// safe-area insets: on waking, on becoming active and on every banner change while active.
//   Top:        anchored position (0, y - banner - top inset)
//   Bottom:     anchored position (0, bottom inset + y)
//   Full:       top edge pulled down by banner + top inset, bottom edge up by the bottom inset
//   FullScreen: as Full, and the left and right edges moved in by their insets
//   None:       nothing
// y is the panel's own authored vertical position when needToSaveY (else 0). Needs a canvas scaler
// above it (an error when it wakes otherwise). The ad service comes by injection.
#include "ads/core/AdsTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "services/container/Container.h"
#include "services/presentation/CanvasInfo.h"

namespace ads {

class IAdsService;

class UiSaveAreaAnchor : public engine::Component {
    BV_COMPONENT(UiSaveAreaAnchor, engine::Component)
public:
    Align _align = Align::Top;
    bool needToSaveY = true;
    float y = 0; // canvas units, taken when it wakes

    // Receives the ad service (none in a build without the common services: the anchor stays put).
    void Construct(services::Optional<IAdsService> adsService);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdatePosition();

private:
    // The service, or null once the scene object that carries it is gone.
    [[nodiscard]] IAdsService* Service();
    services::CanvasInfo _canvasInfo;
    IAdsService* _adsService = nullptr;
    engine::Ref<engine::Component> _adsServiceObject; // set when the service is a scene component
    engine::Ref<engine::RectTransform> _rt;
    engine::Subscription _subscription;
};

} // namespace ads
