#include "cheats/CheatBtnForTrustedDevice.h"

#include "cheats/CheatService.h"
#include "cheats/CheatSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "services/container/Container.h"

namespace cheats {

BV_REFLECT(CheatBtnForTrustedDevice) { t.Handler("OnClick", &CheatBtnForTrustedDevice::Click); }

void CheatBtnForTrustedDevice::Construct(CheatService& cheatService) {
    _cheatService = &cheatService;
    _toggle = [this] {
        if (_cheatService) _cheatService->Toggle();
    };
}

void CheatBtnForTrustedDevice::Awake() {
    // Inside the cheat service's own template it serves itself from there: the service is still
    // being made while its tree wakes.
    if (auto* host = GetObject()->GetComponentInParent<CheatService>())
        Construct(*host);
    else if (!_cheatService)
        services::InjectSelf(*this);
    _isSupported =
        IsTrustedDevice(PlatformDeviceId(), CheatSettings::TrustedDeviceIds(engine::Engine::Get().GetSettings()));
    if (!_isSupported) GetObject()->SetActive(false);
}

bool CheatBtnForTrustedDevice::OnClick() {
    if (!_isSupported) {
        return false;
    }
    // The count never resets by time: any six taps toggle.
    if (++_clicksCount <= CLICKS_MAX_COUNT) {
        return false;
    }
    _clicksCount = 0;
    if (_toggle) {
        _toggle();
    }
    return true;
}

} // namespace cheats
