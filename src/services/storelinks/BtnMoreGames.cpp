/*
 * Decides once, in Awake, whether the button is shown, and listens for taps only if it is.
 * Construct has to run before Awake, or the service is still null and the button hides.
 */
#include "services/storelinks/BtnMoreGames.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "services/storelinks/IMoreGamesService.h"

namespace services {

BV_REFLECT(BtnMoreGames) {}

void BtnMoreGames::Awake() {
    auto* button = GetComponent<engine::Button>();
    // Checked before the button, so a composition without the service hides the object without
    // logging an error.
    if (!_moreGamesService) {
        GetObject()->SetActive(false);
        return;
    }
    if (!button) {
        engine::Log::Error("BtnMoreGames on " + GetObject()->Name() + ": no button");
        GetObject()->SetActive(false);
        return;
    }
    if (!_moreGamesService->IsSupportedMoreGames()) {
        GetObject()->SetActive(false);
        return;
    }
    _click = button->onClick.AddListener([this] { OnTap(); });
}

void BtnMoreGames::OnTap() {
    if (_moreGamesService) _moreGamesService->OpenMoreGames();
}

} // namespace services
