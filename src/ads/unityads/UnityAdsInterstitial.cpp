/*
 * Shows a loaded interstitial and calls the caller back when the show fails or ends, whatever the
 * completion state.
 */
#include "ads/unityads/UnityAdsInterstitial.h"

namespace ads {

void UnityAdsInterstitial::Show(Callback callOnClose) {
    if (!IsReadyToShow()) return;
    _callOnClose = std::move(callOnClose);
    ShowPlacement();
}

void UnityAdsInterstitial::OnShowFailed() {
    if (_callOnClose) _callOnClose();
}

void UnityAdsInterstitial::OnShowCompleted(sdk::unityads::ShowCompletionState) {
    ScriptLog("OnClosed");
    // Cleared first, so the callback finds no ad running.
    _isShowing = false;
    if (_callOnClose) _callOnClose();
}

} // namespace ads
