#pragma once
// The consent cheat panel: the consent status, refreshed at once and then every second, and buttons
// for the consent implementation's debug operations. Without an implementation only the inactive
// view shows and the operations do nothing.
#include "cheats/BaseCheatPanel.h"

namespace engine {
class Text;
}

namespace consent {
class IConsentService;
class IConsentServiceDebug;
} // namespace consent

namespace cheats {

class ConsentCheatPanel : public BaseCheatPanel {
    BV_COMPONENT(ConsentCheatPanel, BaseCheatPanel)
public:
    static constexpr float UPDATE_PERIOD = 1.0f;

    engine::Ref<engine::Text> _status;
    engine::Ref<engine::Object> _activeView;
    engine::Ref<engine::Object> _unactiveView;

    void Construct(consent::IConsentService& consentService, consent::IConsentServiceDebug& consentServiceDebug);

    void OnClick_Reset();
    void OnClick_Revoke();
    void OnClick_Update();
    void OnClick_LoadForm();
    void OnClick_ShowForm();

    // Shows the active view and hides the inactive one, or the reverse.
    void ControllViewActive(bool isActiveView);
    // Sets the object's active state only when it differs.
    static void ControllActive(engine::Object* gm, bool targetValue);
    // The repeating update: the views and the status text.
    void UpdateView();

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Updating();

    consent::IConsentService* _consentService = nullptr;
    consent::IConsentServiceDebug* _consentServiceDebug = nullptr;
};

} // namespace cheats
