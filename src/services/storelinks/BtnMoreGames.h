#pragma once
// The more-games button: hidden where the store has no page of the maker's games; a tap opens it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "services/container/Container.h"
#include "services/storelinks/IMoreGamesService.h"

namespace services {

class BtnMoreGames : public engine::Component {
    BV_COMPONENT(BtnMoreGames, engine::Component)
public:
    // A composition without the store links (the game's screens alone) leaves the button hidden.
    void Construct(Optional<IMoreGamesService> moreGamesService) { _moreGamesService = moreGamesService.Get(); }
    void Awake() override;
    void OnTap();

private:
    IMoreGamesService* _moreGamesService = nullptr;
    engine::Subscription _click;
};

} // namespace services
