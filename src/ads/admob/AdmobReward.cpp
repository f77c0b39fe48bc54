/*
 * Shows a rewarded ad and tells the caller once it ends whether the reward was earned. Reward and
 * close are separate events: `OnEarnedReward` sets a flag, and `OnClosed` either finishes at once
 * or starts a short wait for that flag. Both ways end in `HandleOnClose`, which calls back and
 * books the next load.
 */
#include "ads/admob/AdmobReward.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cstdio>

namespace ads {

AdmobReward::AdmobReward(sdk::admob::IAdmobSdk* sdk)
    : AdmobFullscreenAdScript(AdsType::Reward, sdk::admob::AdFormat::Rewarded, "Admob - Reward", sdk) {}

AdmobReward::~AdmobReward() {
    if (!_waitEarnReward.IsNull()) StopCor(_waitEarnReward);
}

void AdmobReward::Show(BoolCallback callOnClose) {
    if (!IsReadyToShow()) return;
    ScriptLog("Show");
    _onClose = std::move(callOnClose);
    // Reset before showing, so a reward from an earlier ad cannot count for this one.
    _isPlayerEarnReward = false;
    _ad->Show([this] { CallInMainThread([this] { OnEarnedReward(); }); });
}

void AdmobReward::OnEarnedReward() {
    ScriptLog("OnEarnedReward ");
    _isPlayerEarnReward = true;
}

void AdmobReward::OnFailedToOpen(const std::string& message) {
    ScriptLog("OnFailedToOpen: " + engine::Log::Quote(message, '\0'));
    _isShowing = false;
    if (_onClose) _onClose(false);
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
}

void AdmobReward::OnClosed() {
    ScriptLog(std::string("OnClosed: ") + (_isPlayerEarnReward ? "gained" : "No reward! WAIT!"));
    if (_isPlayerEarnReward) {
        HandleOnClose();
        return;
    }
    if (!_waitEarnReward.IsNull()) StopCor(_waitEarnReward);
    // `_isShowing` stays true during the wait, so the unit still counts as executing.
    _waitEarnReward = StartCor(CorWaitEarnReward(kLateRewardSeconds, [this] { HandleOnClose(); }));
}

engine::Routine AdmobReward::CorWaitEarnReward(double seconds, std::function<void()> finish) {
    // Unscaled time keeps the wait going when game time is slowed or paused. A reward after 0.1
    // seconds ends it on a following frame with true; with none it ends after about 0.25 seconds
    // with false.
    const double start = engine::Time::UnscaledTime();
    while (!_isPlayerEarnReward && engine::Time::UnscaledTime() - start < seconds) co_await engine::NextFrame();
    char spent[32];
    std::snprintf(spent, sizeof spent, "%.3f", engine::Time::UnscaledTime() - start);
    ScriptLog(std::string("Spend time: ") + spent);
    _waitEarnReward = {};
    if (finish) finish();
}

void AdmobReward::HandleOnClose() {
    ScriptLog(std::string("HandleOnClose: gain=") + (_isPlayerEarnReward ? "True" : "False"));
    _isShowing = false;
    if (_onClose) _onClose(_isPlayerEarnReward);
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterNormalSeconds);
}

} // namespace ads
