#pragma once
// The developer cheat mode's host, the scene object of its template: the overlay (shown exactly
// while the mode is on), its tool bar of panel buttons and the one panel opened from it. The on/off
// state is stored, so that it survives restarts on a trusted device; elsewhere it is reset at start.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class IKeyValueStore;
class Resources;
} // namespace engine

namespace services {
class Container;
}

namespace cheats {

class BaseCheatPanel;
class BtnCheatTool;
class CheatToolList;

class CheatService : public engine::Component {
    BV_COMPONENT(CheatService, engine::Component)
public:
    static constexpr const char* CHEAT_SERVICE_PREFS_KEY = "Qr7Vx2Lp9Hz4Wn6Tb";
    static constexpr const char* CHEAT_PANELS_DIR = "CheatPanels";
    // Files of "CheatPanels" ending so are tool lists ({"order": 0, "ids": [...]}); the rest are panels.
    static constexpr const char* TOOL_LIST_SUFFIX = ".toollist.json";

    engine::Ref<engine::Object> _toolBar;
    engine::Ref<engine::Object> _canvas;
    engine::Ref<BtnCheatTool> _btnCheatToolReference;
    engine::Ref<engine::Object> _cheatPanelsParent;
    bool _logsDisabled = true;

    CheatService() = default;
    // The state alone, over a given store (no overlay): tests of the start rule.
    CheatService(engine::IKeyValueStore& store, std::vector<std::string> trustedDeviceIds, bool debugBuild);

    void Construct(services::Container& container);

    // The start rule, once; an unreadable id (nullopt) counts as untrusted.
    void Start(const std::optional<std::string>& deviceId);

    [[nodiscard]] bool IsEnabled() const { return _isEnabled; }
    [[nodiscard]] bool IsTrustedDevice() const { return _isTrusted; }
    void Enable();
    void Disable();
    void Toggle();
    // The gesture code: a release build only lets a trusted device in, so a child swiping by chance
    // never reaches the store wipe or the ad controls.
    void ToggleByCode();

    void OpenToolBar();
    void CloseToolBar();
    // Replaces the open panel by the one of this id (nothing opens for an unknown id); the tool
    // bar closes in every case.
    void CheatToolClick(std::string cheatToolId);
    void Log(const std::string& text);

    [[nodiscard]] BaseCheatPanel* OpenedCheatPanel() const;
    // The tool bar's buttons, in order.
    [[nodiscard]] std::vector<BtnCheatTool*> ToolButtons() const;

    // Every tool list of "CheatPanels"; a broken one is left out with an error-log line naming it.
    [[nodiscard]] static std::vector<CheatToolList> LoadToolLists(const engine::Resources& resources);

    // Called with the new state after each change.
    std::function<void(bool)> onStateChanged;

    void Awake() override;

private:
    void Set(bool enabled);
    void BuildToolBar();

    services::Container* _diContainer = nullptr;
    engine::IKeyValueStore* _store = nullptr;
    std::vector<std::string> _trustedDeviceIds;
    bool _debugBuild = false;
    bool _isTrusted = false;
    bool _isEnabled = false;
    engine::Ref<BaseCheatPanel> _openedCheatPanel;
    std::vector<engine::Ref<BtnCheatTool>> _toolButtons;
};

// Whether a device id is on the trusted list; false (and the log line) when it cannot be read.
[[nodiscard]] bool IsTrustedDevice(const std::optional<std::string>& deviceId, const std::vector<std::string>& trusted);
// The device's id as the platform reports it; nullopt when the platform has none.
[[nodiscard]] std::optional<std::string> PlatformDeviceId();

} // namespace cheats
