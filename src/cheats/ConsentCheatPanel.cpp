/*
 * Shows the consent implementation's debug status and passes the panel's buttons on to it.
 * Construct receives the two services; each time the panel is enabled, OnEnable refreshes the view
 * and starts the routine that repeats UpdateView. Neither the refresh nor the buttons keep the
 * implementation: they ask the debug service for it at every use, so one that appears or goes
 * later is followed.
 */
#include "cheats/ConsentCheatPanel.h"

#include "consent/IConsentImplementation.h"
#include "consent/IConsentService.h"
#include "consent/IConsentServiceDebug.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"

namespace cheats {

namespace {
// Made from its template under the cheat overlay: the container injects it as it makes the copy
// (Awake's InjectSelf covers a copy made by other means).
[[maybe_unused]] const bool kInjectable = services::RegisterInjectable<ConsentCheatPanel>();
} // namespace

BV_REFLECT(ConsentCheatPanel) {
    t.Field("_status", &ConsentCheatPanel::_status);
    t.Field("_activeView", &ConsentCheatPanel::_activeView);
    t.Field("_unactiveView", &ConsentCheatPanel::_unactiveView);
    t.Handler("OnClick_Reset", &ConsentCheatPanel::OnClick_Reset);
    t.Handler("OnClick_Revoke", &ConsentCheatPanel::OnClick_Revoke);
    t.Handler("OnClick_Update", &ConsentCheatPanel::OnClick_Update);
    t.Handler("OnClick_LoadForm", &ConsentCheatPanel::OnClick_LoadForm);
    t.Handler("OnClick_ShowForm", &ConsentCheatPanel::OnClick_ShowForm);
}

namespace {

// Gives null both before injection and when the service has no implementation, so one check at the
// caller covers both.
consent::IConsentImplementation* ImplementationOf(const consent::IConsentServiceDebug* debug) {
    return debug ? debug->Implementation() : nullptr;
}

} // namespace

void ConsentCheatPanel::Construct(consent::IConsentService& consentService,
                                  consent::IConsentServiceDebug& consentServiceDebug) {
    _consentService = &consentService;
    _consentServiceDebug = &consentServiceDebug;
}

void ConsentCheatPanel::Awake() { services::InjectSelf(*this); }

void ConsentCheatPanel::OnEnable() {
    // At once, then every second while the panel shows (routines stop with the object).
    UpdateView();
    StartRoutine(Updating());
}

engine::Routine ConsentCheatPanel::Updating() {
    for (;;) {
        // Waits first, because OnEnable has just refreshed the view.
        co_await engine::Seconds(UPDATE_PERIOD);
        UpdateView();
    }
}

void ConsentCheatPanel::UpdateView() {
    consent::IConsentImplementation* impl = ImplementationOf(_consentServiceDebug);
    if (!impl) {
        ControllViewActive(false);
        return;
    }
    // Done before the check of the text, so the views switch even when there is no status text to
    // fill.
    ControllViewActive(true);
    if (!_status) return;
    // Shows "False" too when the consent service has not been injected.
    const bool need = _consentService && _consentService->IsNeedForThisStore();
    _status->text = std::string("IsNeedForThisStore: ") + (need ? "True" : "False") + "\n" + impl->DebugStatus() + "\n";
}

void ConsentCheatPanel::ControllViewActive(bool isActiveView) {
    ControllActive(_activeView.Get(), isActiveView);
    ControllActive(_unactiveView.Get(), !isActiveView);
}

void ConsentCheatPanel::ControllActive(engine::Object* gm, bool targetValue) {
    // UpdateView comes here every second, so the comparison spares a repeated SetActive with the
    // same value.
    if (gm && gm->ActiveSelf() != targetValue) gm->SetActive(targetValue);
}

// Like the other button handlers, it doesn't refresh the text itself; the routine rebuilds it at
// its next turn, within about a second.
void ConsentCheatPanel::OnClick_Reset() {
    if (auto* impl = ImplementationOf(_consentServiceDebug)) impl->DebugReset();
}

void ConsentCheatPanel::OnClick_Revoke() {
    if (auto* impl = ImplementationOf(_consentServiceDebug)) impl->Revoke();
}

void ConsentCheatPanel::OnClick_Update() {
    if (auto* impl = ImplementationOf(_consentServiceDebug)) impl->DebugUpdate();
}

void ConsentCheatPanel::OnClick_LoadForm() {
    if (auto* impl = ImplementationOf(_consentServiceDebug)) impl->DebugLoadForm();
}

void ConsentCheatPanel::OnClick_ShowForm() {
    if (auto* impl = ImplementationOf(_consentServiceDebug)) impl->DebugShowForm();
}

} // namespace cheats
