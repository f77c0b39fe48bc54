/*
 * Builds a text report, copies it to the clipboard and erases the stored preferences after a
 * confirmation. OnEnable hides the question and fills the report field, so a question left open
 * earlier doesn't carry over. KillPrefs only brings up the question, and its visibility is the
 * state that KillPrefsYes checks before it deletes anything.
 */
#include "cheats/GeneralCheatPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Device.h"
#include "engine/platform/Window.h"
#include "engine/ui/InputField.h"
#include "services/config/AppConfigProvider.h"

namespace cheats {

namespace {
// Made from data under the cheat overlay: the container injects it when it makes the copy.
[[maybe_unused]] const bool kInjectable = services::RegisterInjectable<GeneralCheatPanel>();
} // namespace

BV_REFLECT(GeneralCheatPanel) {
    t.Field("_appInfo", &GeneralCheatPanel::_appInfo);
    t.Field("_confirmKillPrefs", &GeneralCheatPanel::_confirmKillPrefs);
    t.Handler("CopyReport", &GeneralCheatPanel::CopyReport);
    t.Handler("KillPrefs", &GeneralCheatPanel::KillPrefs);
    t.Handler("KillPrefsYes", &GeneralCheatPanel::KillPrefsYes);
    t.Handler("KillPrefsNo", &GeneralCheatPanel::KillPrefsNo);
}

void GeneralCheatPanel::Construct(services::Optional<services::IAppConfigProvider> appConfig) {
    _appConfig = appConfig.Get();
}

int GeneralCheatPanel::GetSDKLevel() {
    engine::Engine* e = engine::Engine::TryGet();
    return e && e->Facilities().device ? e->Facilities().device->Facts().osLevel : 0;
}

GeneralReport GeneralCheatPanel::Report() const {
    // Platform values come first and the app config, where there is one, then overrides them: the
    // id only if it isn't empty, the name only if there is an "en" entry.
    GeneralReport r = GeneralReport::FromPlatform();
    r.sdkLevel = GetSDKLevel();
    if (_appConfig) {
        const auto& config = _appConfig->AppConfig();
        if (!config.AppId.empty()) r.appId = config.AppId;
        if (auto it = config.LocalizedAppName.find("en"); it != config.LocalizedAppName.end())
            r.productName = it->second;
    }
    return r;
}

void GeneralCheatPanel::OnEnable() {
    if (_confirmKillPrefs) _confirmKillPrefs->SetActive(false);
    if (_appInfo) _appInfo->SetText(Report().Text());
}

void GeneralCheatPanel::CopyReport() {
    engine::Engine* e = engine::Engine::TryGet();
    engine::IWindow* window = e ? e->Facilities().window.get() : nullptr;
    // Copies what the field holds, not a newly built report; Report is used only without a field.
    const std::string text = _appInfo ? _appInfo->text : Report().Text();
    if (!window || !window->SetClipboardText(text)) engine::Log::Info("GeneralCheatPanel - no clipboard to copy to");
}

void GeneralCheatPanel::KillPrefs() {
    if (_confirmKillPrefs) _confirmKillPrefs->SetActive(true);
}

void GeneralCheatPanel::KillPrefsYes() {
    // Without the question on screen there is nothing to answer (a stray binding wipes nothing).
    if (!_confirmKillPrefs || !_confirmKillPrefs->ActiveSelf()) return;
    // Hidden before the wipe, so a second tap on yes finds no question and returns.
    _confirmKillPrefs->SetActive(false);
    engine::PlayerPrefs::DeleteAll();
    // Saves the emptied store at once instead of leaving it to a later save.
    engine::PlayerPrefs::Save();
}

void GeneralCheatPanel::KillPrefsNo() {
    if (_confirmKillPrefs) _confirmKillPrefs->SetActive(false);
}

} // namespace cheats
