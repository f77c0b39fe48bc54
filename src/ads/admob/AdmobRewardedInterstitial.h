#pragma once
// The Admob rewarded-interstitial unit: no wait for a late reward.
#include "ads/admob/AdmobFullscreenAdScript.h"

namespace ads {

class AdmobRewardedInterstitial final : public AdmobFullscreenAdScript {
public:
    explicit AdmobRewardedInterstitial(sdk::admob::IAdmobSdk* sdk);
    void Show(BoolCallback callOnClose);

protected:
    [[nodiscard]] std::string AdUnitId() const override { return _mobileStoreConfig.Admob_idRewardInterstitial; }
    void OnFailedToOpen(const std::string& message) override;
    void OnClosed() override;

private:
    BoolCallback _onClose;
    bool _isPlayerEarnReward = false;
};

} // namespace ads
