#pragma once
// A hidden button: six taps on a trusted device toggle the cheat mode; elsewhere taps do nothing.
#include <functional>
#include <utility>

namespace cheats {

class CheatBtnForTrustedDevice {
public:
    static constexpr int CLICKS_MAX_COUNT = 5;

    CheatBtnForTrustedDevice(bool isSupported, std::function<void()> toggle)
        : _isSupported(isSupported), _toggle(std::move(toggle)) {}

    // True when this tap toggled the mode.
    bool OnClick();

private:
    bool _isSupported = false;
    std::function<void()> _toggle;
    int _clicksCount = 0;
};

} // namespace cheats
