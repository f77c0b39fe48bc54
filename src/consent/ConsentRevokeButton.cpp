/*
 * Keeps its own object's active state in step with the consent service and passes presses on to
 * it. Each status update asks the service again, so the dismissal that follows a press also
 * refreshes the button. The service must be injected before Start, which makes both subscriptions.
 */
#include "consent/ConsentRevokeButton.h"

#include "consent/IConsentService.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "services/container/Container.h"

namespace consent {

BV_REFLECT(ConsentRevokeButton) { t.Handler("OnClick_Revoke", &ConsentRevokeButton::OnClick_Revoke); }

namespace {
const bool kInjectable = services::RegisterInjectable<ConsentRevokeButton>();
}

void ConsentRevokeButton::Start() {
    if (!_consentService) return; // a build without the consent service: the button keeps its authored state
    // UpdateButton may deactivate this very object; the subscription is kept until OnDestroy, so a
    // later update can show it again.
    _onUpdate = _consentService->OnUpdate().Subscribe([this] { UpdateButton(); });
    UpdateButton();
    if (auto* button = GetObject()->GetComponent<engine::Button>())
        _onClick = button->onClick.AddListener([this] { OnClick_Revoke(); });
}

void ConsentRevokeButton::OnDestroy() {
    _onUpdate = {};
    _onClick = {};
}

void ConsentRevokeButton::UpdateButton() { ControlActive(_consentService && _consentService->IsNeedRevokeButton()); }

void ConsentRevokeButton::ControlActive(bool value) {
    if (GetObject()->ActiveSelf() != value) GetObject()->SetActive(value);
}

void ConsentRevokeButton::OnClick_Revoke() {
    if (_consentService) _consentService->Revoke();
}

} // namespace consent
