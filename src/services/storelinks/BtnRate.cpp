/*
 * Shows the rating button according to an answer that the rate service gives through a callback.
 * Construct has to run before Awake, which otherwise finds no service and hides the object.
 */
#include "services/storelinks/BtnRate.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "services/storelinks/IRateService.h"

namespace services {

BV_REFLECT(BtnRate) {}

void BtnRate::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!_rateService) {
        GetObject()->SetActive(false);
        return;
    }
    if (!button) {
        engine::Log::Error("BtnRate on " + GetObject()->Name() + ": no button");
        GetObject()->SetActive(false);
        return;
    }
    // Must come before the query: if the service answers during the call, a later assignment would
    // undo the callback's true.
    button->interactable = false;
    _click = button->onClick.AddListener([this] { OnTap(); });
    _rateService->GetRateAvailiableState([this, button](bool available) {
        if (available)
            button->interactable = true;
        else
            GetObject()->SetActive(false);
    });
}

void BtnRate::OnTap() {
    if (_rateService) _rateService->Rate();
}

} // namespace services
