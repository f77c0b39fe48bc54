#include "cheats/CheatService.h"

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

#include <algorithm>
#include <utility>

namespace cheats {

bool IsTrustedDevice(const std::optional<std::string>& deviceId, const std::vector<std::string>& trusted) {
    if (!deviceId || deviceId->empty()) {
        engine::Log::Info("Glimmer(BootStrapper): Device not recognized");
        return false;
    }
    return std::find(trusted.begin(), trusted.end(), *deviceId) != trusted.end();
}

CheatService::CheatService(engine::IKeyValueStore& store, std::vector<std::string> trustedDeviceIds, bool debugBuild)
    : _store(store), _trustedDeviceIds(std::move(trustedDeviceIds)), _debugBuild(debugBuild) {}

void CheatService::Start(const std::optional<std::string>& deviceId) {
    _isTrusted = cheats::IsTrustedDevice(deviceId, _trustedDeviceIds);
    if (!_isTrusted) {
        _store.SetInt(CHEAT_SERVICE_PREFS_KEY, 0);
    }
    Set(_debugBuild || _store.GetInt(CHEAT_SERVICE_PREFS_KEY, 0) == 1);
}

void CheatService::Enable() { Set(true); }

void CheatService::Disable() { Set(false); }

void CheatService::Toggle() { Set(!_isEnabled); }

void CheatService::ToggleByCode() {
    if (_debugBuild || _isTrusted) {
        Toggle();
    }
}

void CheatService::Set(bool enabled) {
    _isEnabled = enabled;
    _store.SetInt(CHEAT_SERVICE_PREFS_KEY, enabled ? 1 : 0);
    if (onStateChanged) {
        onStateChanged(enabled);
    }
}

} // namespace cheats
