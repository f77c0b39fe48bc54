/*
 * Runs one rewarded interstitial ad from show to close and tells the caller whether the reward was
 * earned. Show stores the callback and clears the reward flag, the SDK's reward callback sets it,
 * and OnClosed or OnFailedToOpen answers the caller, drops the ad and schedules the next load.
 */
#include "ads/admob/AdmobRewardedInterstitial.h"

#include "engine/core/Log.h"

namespace ads {

AdmobRewardedInterstitial::AdmobRewardedInterstitial(sdk::admob::IAdmobSdk* sdk)
    : AdmobFullscreenAdScript(AdsType::RewardedInterstitial, sdk::admob::AdFormat::RewardedInterstitial,
                              "Admob - RewardedInterstitial", sdk) {}

void AdmobRewardedInterstitial::Show(BoolCallback callOnClose) {
    if (!IsReadyToShow()) return;
    ScriptLog("Show");
    _onClose = std::move(callOnClose);
    _isPlayerEarnReward = false;
    _ad->Show([this] {
        // The reward is posted to the main thread, so a post that runs after OnClosed no longer
        // changes the answer.
        CallInMainThread([this] {
            ScriptLog("OnEarnedReward ");
            _isPlayerEarnReward = true;
        });
    });
}

void AdmobRewardedInterstitial::OnFailedToOpen(const std::string& message) {
    ScriptLog("OnFailedToOpen: " + engine::Log::Quote(message, '\''));
    _isShowing = false;
    if (_onClose) _onClose(false);
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
}

void AdmobRewardedInterstitial::OnClosed() {
    ScriptLog(std::string("OnClosed: gain=") + (_isPlayerEarnReward ? "True" : "False"));
    _isShowing = false;
    if (_onClose) _onClose(_isPlayerEarnReward);
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterNormalSeconds);
}

} // namespace ads
