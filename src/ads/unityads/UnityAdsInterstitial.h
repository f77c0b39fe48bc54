#pragma once
// The Unity Ads interstitial unit.
#include "ads/core/IAdsImplementation.h"
#include "ads/unityads/UnityAdsFullscreenAdScript.h"

namespace ads {

class UnityAdsInterstitial final : public UnityAdsFullscreenAdScript {
public:
    explicit UnityAdsInterstitial(sdk::unityads::IUnityAdsSdk* sdk)
        : UnityAdsFullscreenAdScript(AdsType::Interstitial, "UnityAds - Interstitial", sdk) {}
    // Nothing loaded: nothing happens and the callback is not called.
    void Show(Callback callOnClose);

protected:
    [[nodiscard]] std::string PlacementId() const override { return _mobileStoreConfig.UnityAds_idInterstitial; }
    void OnShowFailed() override;
    void OnShowCompleted(sdk::unityads::ShowCompletionState state) override;

private:
    Callback _callOnClose;
};

} // namespace ads
