#pragma once
// A hidden button: six taps on a trusted device toggle the cheat mode; elsewhere taps do nothing.
// As a scene component it asks the platform for the device's id when it starts; on a device that
// is not trusted its object is switched off, so it never catches anyone's taps.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <utility>

namespace cheats {

class CheatService;

class CheatBtnForTrustedDevice : public engine::Component {
    BV_COMPONENT(CheatBtnForTrustedDevice, engine::Component)
public:
    static constexpr int CLICKS_MAX_COUNT = 5;

    CheatBtnForTrustedDevice() = default;
    CheatBtnForTrustedDevice(bool isSupported, std::function<void()> toggle)
        : _isSupported(isSupported), _toggle(std::move(toggle)) {}

    void Construct(CheatService& cheatService);

    // True when this tap toggled the mode.
    bool OnClick();
    // Bound to the button's click.
    void Click() { (void)OnClick(); }
    [[nodiscard]] bool IsSupported() const { return _isSupported; }

    void Awake() override;

private:
    CheatService* _cheatService = nullptr;
    bool _isSupported = false;
    std::function<void()> _toggle;
    int _clicksCount = 0;
};

} // namespace cheats
