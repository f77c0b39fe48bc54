/*
 * Declares the rewarded unit, which holds the caller's callback, the reward flag and the
 * late-reward wait between showing an ad and reporting its result.
 */
#pragma once
// The Admob rewarded unit: a reward that comes up to 0.25 seconds after the close still counts.
#include "ads/admob/AdmobFullscreenAdScript.h"
#include "engine/core/Log.h"

namespace ads {

class AdmobReward final : public AdmobFullscreenAdScript {
public:
    // Counted from the main-thread handling of the close event.
    static constexpr double kLateRewardSeconds = 0.25;

    explicit AdmobReward(sdk::admob::IAdmobSdk* sdk);
    ~AdmobReward() override;
    void Show(BoolCallback callOnClose);

protected:
    [[nodiscard]] std::string AdUnitId() const override { return _mobileStoreConfig.Admob_idReward; }
    void OnFailedToOpen(const std::string& message) override;
    void OnClosed() override;
    void LogLoadFail(const std::string& message) override {
        ScriptLog("OnLoadFail: '" + engine::Log::Quote(message, '\0'));
    }

private:
    void OnEarnedReward();
    void HandleOnClose();
    engine::Routine CorWaitEarnReward(double seconds, std::function<void()> finish);

    BoolCallback _onClose;
    // Belongs to the current show; `HandleOnClose` passes it to the callback.
    bool _isPlayerEarnReward = false;
    // Null when no wait is running. The routine uses `this`, so the destructor stops it.
    engine::RoutineHandle _waitEarnReward;
};

} // namespace ads
