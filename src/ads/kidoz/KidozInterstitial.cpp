/*
 * Shows a loaded interstitial, reports its close and schedules the next load.
 */
#include "ads/kidoz/KidozInterstitial.h"

namespace ads {

void KidozInterstitial::Show(Callback callOnClose) {
    if (!IsReadyToShow()) return;
    ScriptLog("Show");
    _callOnClose = std::move(callOnClose);
    // One show uses up the ad; LoadAd does nothing while this is true.
    _isLoaded = false;
    if (_sdk) _sdk->ShowInterstitial();
}

void KidozInterstitial::OnClosed() {
    ScriptLog("OnClosed");
    _isShowing = false;
    if (_callOnClose) _callOnClose();
    RequestNewAdAfter(_mobileStoreConfig.Kidoz_waitLoadAfterNormalSeconds);
}

} // namespace ads
