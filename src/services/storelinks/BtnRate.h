#pragma once
// The store-rating button (not the outfit rating of the dress-up screen): non-interactive until the
// rate service says the store can be rated, hidden when it can't; a tap rates.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "services/container/Container.h"
#include "services/storelinks/IRateService.h"

namespace services {

class BtnRate : public engine::Component {
    BV_COMPONENT(BtnRate, engine::Component)
public:
    // A composition without the store links (the game's screens alone) leaves the button hidden.
    void Construct(Optional<IRateService> rateService) { _rateService = rateService.Get(); }
    void Awake() override;
    void OnTap();

private:
    IRateService* _rateService = nullptr;
    engine::Subscription _click;
};

} // namespace services
