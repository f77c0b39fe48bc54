#pragma once
// The Kidoz rewarded unit. The SDK confirms the reward with an event of its own, which may come a
// little after the close: a close without it waits up to 0.25 seconds for it.
#include "ads/core/IAdsImplementation.h"
#include "ads/kidoz/KidozFullscreenAdScript.h"

namespace ads {

class KidozReward final : public KidozFullscreenAdScript {
public:
    static constexpr float kEarnRewardWaitSeconds = 0.25f;

    explicit KidozReward(sdk::kidoz::IKidozSdk* sdk)
        : KidozFullscreenAdScript(AdsType::Reward, "Kidoz - Reward", sdk) {}
    ~KidozReward() override;
    // Nothing loaded: nothing happens and the callback is not called.
    void Show(BoolCallback callOnClose);

protected:
    [[nodiscard]] FormatEvents Events(sdk::kidoz::KidozEvents& all) const override {
        return {&all.rewardedReady, &all.rewardedLoadFailed, &all.rewardedNoOffers, &all.rewardedOpened,
                &all.rewardedClosed};
    }
    void RequestLoad() override { _sdk->LoadRewarded(false); }
    void SubscribeMore() override;
    void OnClosed() override;

private:
    engine::Routine CorWaitEarnReward();
    void HandleOnClose();

    bool _isPlayerEarnReward = false;
    BoolCallback _callOnClose;
    engine::RoutineHandle _waitEarnReward;
};

} // namespace ads
