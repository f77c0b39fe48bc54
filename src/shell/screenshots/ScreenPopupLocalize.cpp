/*
 * Shows the outcome of a screenshot export in a popup with localised text. Awake asks for
 * injection, Construct stores the services and joins the screen hub, and OnDestroy leaves it.
 * While enabled, the component listens to the two export signals of ScreenshotCapture, and both
 * callbacks end in ShowScreenshotStatusPopup. Ads, localisation and hub are optional, so their
 * pointers are tested before use.
 */
#include "shell/screenshots/ScreenPopupLocalize.h"

#include "ads/core/IAdsService.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"
#include "shell/screenshots/ScreenshotCapture.h"

namespace app {

BV_REFLECT(ScreenPopupLocalize) {
    t.Field("popupScreenshot", &ScreenPopupLocalize::popupScreenshot);
    t.Handler("ExportFailurePermissionCallback", &ScreenPopupLocalize::ExportFailurePermissionCallback);
    t.Handler("CloseScreenshotStatusPopup", &ScreenPopupLocalize::CloseScreenshotStatusPopup);
}

void ScreenPopupLocalize::Construct(services::Optional<ads::IAdsService> ads, services::Optional<Localization> l10n,
                                    services::Optional<services::ScreenHub> screens) {
    _ads = ads.Get();
    _l10n = l10n.Get();
    _screens = screens.Get();
    if (_screens) _screens->Join(*this);
}

ScreenPopupLocalize* ScreenPopupLocalize::Instance() { return services::CurrentScreen<ScreenPopupLocalize>(); }

void ScreenPopupLocalize::Awake() { services::InjectSelf(*this); }

void ScreenPopupLocalize::OnEnable() {
    ScreenshotCapture* capture = ScreenshotCapture::Find();
    // With no capture found nothing is subscribed, and the next OnEnable tries again.
    if (!capture) return;
    // Subscribing again would show each result twice.
    if (!_succeeded.Active())
        _succeeded = capture->ExportSucceeded.Subscribe([this](engine::Vec2i r) { ExportSuccessCallback(r); });
    if (!_failed.Active())
        _failed = capture->ExportFailed.Subscribe([this](engine::Vec2i r) { ExportFailureCallback(r); });
}

void ScreenPopupLocalize::OnDisable() {
    _succeeded.Reset();
    _failed.Reset();
}

void ScreenPopupLocalize::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

std::string ScreenPopupLocalize::Localised(const std::string& term, const std::string& fallback) const {
    return _l10n ? _l10n->TermOr(term, fallback) : fallback;
}

void ScreenPopupLocalize::ShowScreenshotStatusPopup(const std::string& msg) {
    if (!popupScreenshot) return;
    popupScreenshot->SetActive(true);
    // Every text found under the popup gets the same message, so a separate caption placed in
    // there would be overwritten.
    for (engine::Text* text : popupScreenshot->GetComponentsInChildren<engine::Text>(true)) text->text = msg;
}

void ScreenPopupLocalize::ExportSuccessCallback(engine::Vec2i) {
    // msgLoc keeps the term's name, not the translated text.
    msgLoc = kSaved;
    // A missing kSaved term shows its own name, while a missing product name leaves an empty pair
    // of quotes.
    ShowScreenshotStatusPopup(Localised(kSaved, kSaved) + "'" + Localised(kProductName, "") + "'");
}

void ScreenPopupLocalize::ExportFailureCallback(engine::Vec2i) {
    msgLoc = kFailed;
    ShowScreenshotStatusPopup(Localised(kFailed, kFailed));
}

// The callback ignores the size, so {0, 0} is only a filler; a refused permission reads the same
// as a failed export.
void ScreenPopupLocalize::ExportFailurePermissionCallback() { ExportFailureCallback({0, 0}); }

void ScreenPopupLocalize::CloseScreenshotStatusPopup() {
    if (popupScreenshot) popupScreenshot->SetActive(false);
    // Asked for after the popup is hidden, and even when there was no popup to hide.
    if (_ads) _ads->ShowInterstitial(nullptr);
}

void ScreenPopupLocalize::Clear() { StopAllRoutines(); }

} // namespace app
