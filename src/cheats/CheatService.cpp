/*
 * Decides at start whether the cheat mode is on, keeps that state in the key-value store and runs
 * the tool bar and its panels. Awake injects the service, applies the start rule and then builds
 * the tool bar from the tool lists. Every switch of the mode goes through Set, which updates the
 * store, the overlay and the listener together. A tap on a tool button comes back through
 * CheatToolClick, which swaps the open panel for the one named by the button's id.
 */
#include "cheats/CheatService.h"

#include "cheats/BaseCheatPanel.h"
#include "cheats/BtnCheatTool.h"
#include "cheats/CheatSettings.h"
#include "cheats/CheatToolList.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "services/container/Container.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace cheats {

BV_REFLECT(CheatService) {
    t.Field("_toolBar", &CheatService::_toolBar, engine::CanBeNull);
    t.Field("_canvas", &CheatService::_canvas, engine::CanBeNull);
    t.Field("_btnCheatToolReference", &CheatService::_btnCheatToolReference, engine::CanBeNull);
    t.Field("_cheatPanelsParent", &CheatService::_cheatPanelsParent, engine::CanBeNull);
    t.Field("_logsDisabled", &CheatService::_logsDisabled);
    t.Handler("OpenToolBar", &CheatService::OpenToolBar);
    t.Handler("CloseToolBar", &CheatService::CloseToolBar);
    t.Handler("Toggle", &CheatService::Toggle);
    t.Handler("CheatToolClick", &CheatService::CheatToolClick);
}

bool IsTrustedDevice(const std::optional<std::string>& deviceId, const std::vector<std::string>& trusted) {
    if (!deviceId || deviceId->empty()) {
        engine::Log::Info("Glimmer(BootStrapper): Device not recognized");
        return false;
    }
    return std::find(trusted.begin(), trusted.end(), *deviceId) != trusted.end();
}

// Uses TryGet, so it also gives nullopt when no engine is running or it has no device facility; an
// empty id becomes nullopt too.
std::optional<std::string> PlatformDeviceId() {
    engine::Engine* e = engine::Engine::TryGet();
    if (!e || !e->Facilities().device) return std::nullopt;
    std::string id = e->Facilities().device->Facts().uniqueId;
    if (id.empty()) return std::nullopt;
    return id;
}

CheatService::CheatService(engine::IKeyValueStore& store, std::vector<std::string> trustedDeviceIds, bool debugBuild)
    : _store(&store), _trustedDeviceIds(std::move(trustedDeviceIds)), _debugBuild(debugBuild) {}

void CheatService::Construct(services::Container& container) { _diContainer = &container; }

void CheatService::Awake() {
    services::InjectSelf(*this);
    engine::Engine& e = engine::Engine::Get();
    // A store handed to the constructor is kept, along with its id list and build flag; only a
    // default-made service takes all three from the engine.
    if (!_store) {
        _store = e.Facilities().store.get();
        _trustedDeviceIds = CheatSettings::TrustedDeviceIds(e.GetSettings());
        _debugBuild = engine::Application::IsDevelopmentBuild();
    }
    Start(PlatformDeviceId());
    BuildToolBar();
}

void CheatService::Start(const std::optional<std::string>& deviceId) {
    // The cheats:: prefix is needed: inside the class the plain name finds the member without
    // parameters.
    _isTrusted = cheats::IsTrustedDevice(deviceId, _trustedDeviceIds);
    // The reset must come before the read below. With a stored 1 in a release build, an untrusted
    // device writes 0, reads 0 and starts off, while a trusted one reads 1 and starts on. A debug
    // build starts on whatever is stored.
    if (!_isTrusted && _store) _store->SetInt(CHEAT_SERVICE_PREFS_KEY, 0);
    Set(_debugBuild || (_store && _store->GetInt(CHEAT_SERVICE_PREFS_KEY, 0) == 1));
}

void CheatService::Enable() { Set(true); }

void CheatService::Disable() { Set(false); }

void CheatService::Toggle() { Set(!_isEnabled); }

void CheatService::ToggleByCode() {
    if (_debugBuild || _isTrusted) Toggle();
}

// Runs in full even when the state is unchanged, so the listener may be called twice with the same
// value. The listener comes last and finds the store and the overlay already updated.
void CheatService::Set(bool enabled) {
    _isEnabled = enabled;
    if (_store) _store->SetInt(CHEAT_SERVICE_PREFS_KEY, enabled ? 1 : 0);
    if (_canvas) _canvas->SetActive(enabled);
    if (onStateChanged) onStateChanged(enabled);
}

void CheatService::OpenToolBar() {
    if (_toolBar) _toolBar->SetActive(true);
}

void CheatService::CloseToolBar() {
    if (_toolBar) _toolBar->SetActive(false);
}

std::vector<CheatToolList> CheatService::LoadToolLists(const engine::Resources& resources) {
    std::vector<CheatToolList> lists;
    const std::string suffix = TOOL_LIST_SUFFIX;
    for (const auto& file : resources.ListFolder(CHEAT_PANELS_DIR)) {
        // Keeps only names longer than the suffix, which also stops the unsigned subtraction from
        // wrapping. The suffix has 14 characters, so "main.toollist.json" with 18 is compared from
        // position 4.
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        try {
            const engine::Json doc = resources.LoadJson(file);
            if (!doc.is_object() || !doc.contains("order") || !doc["order"].is_number_integer() ||
                !doc.contains("ids") || !doc["ids"].is_array())
                throw std::runtime_error("expected {\"order\": <whole number>, \"ids\": [<panel id>, ...]}");
            std::vector<std::string> ids;
            for (const auto& id : doc["ids"]) {
                // One bad id drops the whole list, since the throw comes before the list is added;
                // the loop then goes on with the next file.
                if (!id.is_string() || id.get<std::string>().empty())
                    throw std::runtime_error("every id of \"ids\" is a panel's name");
                ids.push_back(id.get<std::string>());
            }
            lists.emplace_back(doc["order"].get<std::int32_t>(), std::move(ids));
        } catch (const std::exception& ex) {
            engine::Log::Error("CheatService - " + file + ": " + ex.what());
        }
    }
    return lists;
}

void CheatService::BuildToolBar() {
    _toolButtons.clear();
    if (!_btnCheatToolReference) return;
    engine::Object* model = _btnCheatToolReference->GetObject();
    const auto ids = CheatToolList::JoinByOrder(LoadToolLists(engine::Engine::Get().GetResources()));
    for (const auto& id : ids) {
        engine::Object* copy = engine::Instantiate(*model, model->Parent(), false);
        copy->SetName("BtnCheatTool" + id);
        auto* btn = copy->GetComponent<BtnCheatTool>();
        btn->Init(id, [this](std::string panelId) { CheatToolClick(std::move(panelId)); });
        _toolButtons.emplace_back(btn);
    }
    // The model is hidden only after the copying; each copy was switched on by its own Init.
    model->SetActive(false);
    CloseToolBar();
}

std::vector<BtnCheatTool*> CheatService::ToolButtons() const {
    std::vector<BtnCheatTool*> out;
    for (const auto& b : _toolButtons)
        if (b) out.push_back(b.Get());
    return out;
}

BaseCheatPanel* CheatService::OpenedCheatPanel() const { return _openedCheatPanel.Get(); }

void CheatService::CheatToolClick(std::string cheatToolId) {
    if (BaseCheatPanel* old = _openedCheatPanel.Get()) {
        // Gone from the screen now, from the tree at the end of the frame.
        old->GetObject()->SetActive(false);
        engine::Destroy(old->GetObject());
        _openedCheatPanel = nullptr;
    }
    // Closed before the template is looked up, so the early returns and errors below leave it
    // closed too.
    CloseToolBar();
    const std::string file = std::string(CHEAT_PANELS_DIR) + "/" + cheatToolId + ".json";
    try {
        const engine::Object* tmpl = engine::Engine::Get().GetResources().TryLoadTemplateFile(file);
        if (!tmpl) return;
        services::Container* container = _diContainer ? _diContainer : services::Container::Application();
        engine::Object* parent = _cheatPanelsParent ? _cheatPanelsParent.Get() : GetObject();
        if (!container) throw std::runtime_error("no container to make it with");
        engine::Object* made = container->InstantiateUnder(*tmpl, *parent);
        if (!made) return;
        // The panel component may sit below the root of the template. If there is none, the copy
        // is destroyed again so that it doesn't stay in the tree.
        auto* panel = made->GetComponentInChildren<BaseCheatPanel>(true);
        if (!panel) {
            engine::Log::Error("CheatService - " + file + " holds no cheat panel");
            engine::Destroy(made);
            return;
        }
        // Recorded before Open, so a panel whose Open throws is still removed by the next click.
        _openedCheatPanel = panel;
        panel->Open();
    } catch (const std::exception& ex) {
        engine::Log::Error("CheatService - can't open " + engine::Log::Quote(cheatToolId) + ": " + ex.what());
    }
}

void CheatService::Log(const std::string&) {
    // The service's own log lines are switched off (_logsDisabled).
}

} // namespace cheats
