#pragma once
// A control that is shown while the player has a consent decision that can be changed, and opens
// the consent form again when pressed.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "services/container/Container.h"

namespace consent {

class IConsentService;

class ConsentRevokeButton : public engine::Component {
    BV_COMPONENT(ConsentRevokeButton, engine::Component)
public:
    // Injected; a build without the consent service leaves the button as authored.
    void Construct(services::Optional<IConsentService> consentService) { _consentService = consentService.Get(); }

    void Start() override;
    void OnDestroy() override;

    void UpdateButton();
    void ControlActive(bool value);
    void OnClick_Revoke();

private:
    IConsentService* _consentService = nullptr;
    engine::Subscription _onUpdate;
    engine::Subscription _onClick;
};

} // namespace consent
