#include "cheats/CheatBtnForTrustedDevice.h"

namespace cheats {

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
