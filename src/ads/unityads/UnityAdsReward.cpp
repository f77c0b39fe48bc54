/*
 * Shows a loaded rewarded ad and tells the caller whether the reward was earned; a failed show
 * answers false.
 */
#include "ads/unityads/UnityAdsReward.h"

namespace ads {

void UnityAdsReward::Show(BoolCallback callOnClose) {
    if (!IsReadyToShow()) return;
    _callOnClose = std::move(callOnClose);
    ShowPlacement();
}

void UnityAdsReward::OnShowFailed() {
    if (_callOnClose) _callOnClose(false);
}

void UnityAdsReward::OnShowCompleted(sdk::unityads::ShowCompletionState state) {
    // Any state other than Completed closes the ad without a reward.
    const bool gain = state == sdk::unityads::ShowCompletionState::Completed;
    ScriptLog(std::string("OnClosed: gain=") + (gain ? "True" : "False"));
    _isShowing = false;
    if (_callOnClose) _callOnClose(gain);
}

} // namespace ads
