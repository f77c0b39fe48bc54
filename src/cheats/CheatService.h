#pragma once
// The cheat mode's on/off state, stored so that it survives restarts on a trusted device.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class IKeyValueStore;
}

namespace cheats {

class CheatService {
public:
    static constexpr const char* CHEAT_SERVICE_PREFS_KEY = "Qr7Vx2Lp9Hz4Wn6Tb";
    static constexpr const char* CHEAT_PANELS_DIR = "CheatPanels";

    CheatService(engine::IKeyValueStore& store, std::vector<std::string> trustedDeviceIds, bool debugBuild);

    // Once at start; an unreadable id (nullopt) counts as untrusted.
    void Start(const std::optional<std::string>& deviceId);

    [[nodiscard]] bool IsEnabled() const { return _isEnabled; }
    [[nodiscard]] bool IsTrustedDevice() const { return _isTrusted; }
    void Enable();
    void Disable();
    void Toggle();
    // The gesture code: a release build only lets a trusted device in, so a child swiping by chance
    // never reaches the store wipe or the ad controls.
    void ToggleByCode();

    // Called with the new state after each change (shows or hides the overlay).
    std::function<void(bool)> onStateChanged;

private:
    void Set(bool enabled);

    engine::IKeyValueStore& _store;
    std::vector<std::string> _trustedDeviceIds;
    bool _debugBuild = false;
    bool _isTrusted = false;
    bool _isEnabled = false;
};

// Whether a device id is on the trusted list; false (and the log line) when it cannot be read.
[[nodiscard]] bool IsTrustedDevice(const std::optional<std::string>& deviceId, const std::vector<std::string>& trusted);

} // namespace cheats
