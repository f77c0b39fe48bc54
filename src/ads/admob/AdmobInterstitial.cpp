/*
 * Shows a loaded interstitial and reports its end through one callback, whether it closed normally
 * or failed to open; the two ends differ in the delay before the next load.
 */
#include "ads/admob/AdmobInterstitial.h"

#include "engine/core/Log.h"

namespace ads {

AdmobInterstitial::AdmobInterstitial(sdk::admob::IAdmobSdk* sdk)
    : AdmobFullscreenAdScript(AdsType::Interstitial, sdk::admob::AdFormat::Interstitial, "Admob - Interstitial", sdk) {}

void AdmobInterstitial::Show(Callback callOnClose) {
    if (!IsReadyToShow()) return;
    ScriptLog("Show");
    _onClose = std::move(callOnClose);
    _ad->Show();
}

void AdmobInterstitial::OnFailedToOpen(const std::string& message) {
    ScriptLog("OnFailedToOpen: " + engine::Log::Quote(message, '\''));
    // Cleared before the callback, so a caller that checks `IsExecutingNow` there gets false.
    _isShowing = false;
    if (_onClose) _onClose();
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
}

void AdmobInterstitial::OnClosed() {
    ScriptLog("OnClosed");
    _isShowing = false;
    if (_onClose) _onClose();
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterNormalSeconds);
}

} // namespace ads
