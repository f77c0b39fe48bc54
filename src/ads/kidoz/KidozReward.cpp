/*
 * Combines two SDK events, the reward and the close, into one callback that says whether the
 * reward was earned. If the reward came first, OnClosed finishes at once; otherwise
 * CorWaitEarnReward gives it a short time to arrive. Both paths end in HandleOnClose, which also
 * schedules the next load.
 */
#include "ads/kidoz/KidozReward.h"

#include "engine/core/Time.h"

#include <sstream>

namespace ads {

KidozReward::~KidozReward() {
    if (!_waitEarnReward.IsNull()) StopCor(_waitEarnReward);
}

void KidozReward::SubscribeMore() {
    auto& all = _sdk->Events();
    Subscribe(all.rewardedVideoStarted, [this](const std::string&) { ScriptLog("OnRewardedStarted"); });
    Subscribe(all.rewardedDone, [this](const std::string&) {
        ScriptLog("OnRewardedDone");
        _isPlayerEarnReward = true;
    });
}

void KidozReward::Show(BoolCallback callOnClose) {
    if (!IsReadyToShow()) return;
    ScriptLog("Show");
    _callOnClose = std::move(callOnClose);
    _isLoaded = false;
    // Reset for this show, so a reward from an earlier ad does not count.
    _isPlayerEarnReward = false;
    if (_sdk) _sdk->ShowRewarded();
}

void KidozReward::OnClosed() {
    ScriptLog(std::string("OnClosed: ") + (_isPlayerEarnReward ? "gained" : "No reward! WAIT!"));
    if (_isPlayerEarnReward) {
        HandleOnClose();
        return;
    }
    // A repeated close replaces the running wait, so two waits cannot both report.
    if (!_waitEarnReward.IsNull()) StopCor(_waitEarnReward);
    _waitEarnReward = StartCor(CorWaitEarnReward());
}

engine::Routine KidozReward::CorWaitEarnReward() {
    const double start = engine::Time::UnscaledTime();
    double waited = 0;
    while (!_isPlayerEarnReward && waited < kEarnRewardWaitSeconds) {
        co_await engine::NextFrame();
        // Checked once a frame, so the wait can overrun: with frames of 0.1 s it ends at 0.3 s,
        // not 0.25.
        waited = engine::Time::UnscaledTime() - start;
    }
    std::ostringstream line;
    line << "Spend time: " << waited;
    ScriptLog(line.str());
    _waitEarnReward = {};
    HandleOnClose();
}

void KidozReward::HandleOnClose() {
    const bool gain = _isPlayerEarnReward;
    ScriptLog(std::string("HandleOnClose: gain=") + (gain ? "True" : "False"));
    // Cleared before the callback, which therefore sees IsExecutingNow() as false; during the wait
    // it is still true.
    _isShowing = false;
    if (_callOnClose) _callOnClose(gain);
    RequestNewAdAfter(_mobileStoreConfig.Kidoz_waitLoadAfterNormalSeconds);
}

} // namespace ads
