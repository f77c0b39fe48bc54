#pragma once
// The general cheat panel: a copyable report of the application, the device and the display,
// rebuilt each time the panel shows, and a button that erases the key-value store. The erasing
// asks first: only "yes" wipes, since the store holds every saved outfit and unlocked item.
#include "cheats/BaseCheatPanel.h"
#include "cheats/GeneralReport.h"
#include "services/container/Container.h"

namespace engine {
class InputField;
}

namespace services {
class IAppConfigProvider;
}

namespace cheats {

class GeneralCheatPanel : public BaseCheatPanel {
    BV_COMPONENT(GeneralCheatPanel, BaseCheatPanel)
public:
    engine::Ref<engine::InputField> _appInfo;
    engine::Ref<engine::Object> _confirmKillPrefs; // the yes/no question, hidden until asked

    void Construct(services::Optional<services::IAppConfigProvider> appConfig);

    // Puts the report on the system clipboard (where there is one).
    void CopyReport();
    // Asks for the confirmation; the store stays as it is until it is given.
    void KillPrefs();
    // The answers: yes deletes every entry of the key-value store, no only closes the question.
    void KillPrefsYes();
    void KillPrefsNo();
    // The Android SDK level of the device (0 on the desktop).
    [[nodiscard]] static int GetSDKLevel();

    [[nodiscard]] GeneralReport Report() const;
    void OnEnable() override;

private:
    services::IAppConfigProvider* _appConfig = nullptr;
};

} // namespace cheats
