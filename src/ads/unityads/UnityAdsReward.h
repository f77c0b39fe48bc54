#pragma once
// The Unity Ads rewarded unit: the reward is earned when the SDK reports the ad watched to the end.
#include "ads/core/IAdsImplementation.h"
#include "ads/unityads/UnityAdsFullscreenAdScript.h"

namespace ads {

class UnityAdsReward final : public UnityAdsFullscreenAdScript {
public:
    explicit UnityAdsReward(sdk::unityads::IUnityAdsSdk* sdk)
        : UnityAdsFullscreenAdScript(AdsType::Reward, "UnityAds - Reward", sdk) {}
    // Nothing loaded: nothing happens and the callback is not called.
    void Show(BoolCallback callOnClose);

protected:
    [[nodiscard]] std::string PlacementId() const override { return _mobileStoreConfig.UnityAds_idReward; }
    void OnShowFailed() override;
    void OnShowCompleted(sdk::unityads::ShowCompletionState state) override;

private:
    BoolCallback _callOnClose;
};

} // namespace ads
