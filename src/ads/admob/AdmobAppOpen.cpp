/*
 * Shows a loaded app-open ad when the app comes to the foreground. SDK state events pass through
 * CallInMainThread to OnAppStateChanged, which calls Show only when not paused and an ad is ready.
 * Closing and failing to open both end by destroying the ad and requesting another, each with its
 * own configured delay.
 */
#include "ads/admob/AdmobAppOpen.h"

#include "engine/core/Log.h"

namespace ads {

AdmobAppOpen::AdmobAppOpen(sdk::admob::IAdmobSdk* sdk)
    : AdmobFullscreenAdScript(AdsType::AppOpen, sdk::admob::AdFormat::AppOpen, "Admob - AppOpen", sdk) {}

void AdmobAppOpen::OnStarted() {
    if (!_sdk) return;
    _sdk->SetAppStateListener(
        [this](sdk::admob::AppState state) { CallInMainThread([this, state] { OnAppStateChanged(state); }); });
}

void AdmobAppOpen::Dispose() {
    // The listener captures `this`, so it is taken off here.
    if (_started && _mobileStoreConfig.Admob_useAppOpen && _sdk) _sdk->SetAppStateListener(nullptr);
}

void AdmobAppOpen::Show(Callback callOnClose) {
    // A refused call drops `callOnClose` without running it.
    if (!IsReadyToShow() || _isPaused) return;
    ScriptLog("Show");
    _onClose = std::move(callOnClose);
    OnBeforeShow.Raise();
    _ad->Show();
}

void AdmobAppOpen::OnAppStateChanged(sdk::admob::AppState state) {
    const std::string name = sdk::admob::AppStateName(state);
    if (state != sdk::admob::AppState::Foreground) {
        ScriptLog("App State is '" + name + "' - no actions");
    } else if (_isPaused) {
        ScriptLog("App State is '" + name + "' - PAUSED!");
    } else if (IsReadyToShow()) {
        ScriptLog("App State is '" + name + "' - SHOW!");
        // The null callback replaces one left from an earlier Show, so closing this ad does not
        // run it again.
        Show(nullptr);
    } else {
        ScriptLog("App State is '" + name + "' - NOT LOADED!");
    }
}

void AdmobAppOpen::OnFailedToOpen(const std::string& message) {
    ScriptLog("OnFailedToOpen: " + engine::Log::Quote(message, '\''));
    OnAfterClose.Raise();
    if (_onClose) _onClose();
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
}

void AdmobAppOpen::OnClosed() {
    ScriptLog("OnClosed");
    OnAfterClose.Raise();
    // Cleared before `_onClose`, so the callback finds the ad no longer marked as showing;
    // OnAfterClose subscribers run earlier.
    _isShowing = false;
    if (_onClose) _onClose();
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterNormalSeconds);
}

} // namespace ads
