#pragma once
// An ad service that does nothing and has nothing ready: the base of the tests' ad services, which
// override only what their test watches or steers.
#include "ads/core/IAdsService.h"

namespace adstest {

class QuietAdsService : public ads::IAdsService {
public:
    engine::Signal<>& OnBannerStateUpdated() override { return banner; }
    void Init(const std::vector<ads::AdsType>&) override {}
    void ShowReward(ads::BoolCallback) override {}
    void ShowRewardedInterstitial(ads::BoolCallback) override {}
    void ShowInterstitial(ads::Callback) override {}
    bool IsInterstitialOnCooldown() const override { return false; }
    void ShowBanners() override {}
    void HideBanners() override {}
    bool IsBannerShowed() const override { return false; }
    bool IsBannerPaused() const override { return false; }
    engine::Vec2 GetBannerSize() override { return {0, 0}; }
    void Pause(ads::AdsType, ads::Suspender) override {}
    void Resume(ads::AdsType, ads::Suspender) override {}
    bool SupportedInThisPlatform() const override { return true; }
    bool SupportedInThisPlatform(ads::AdsType) const override { return true; }
    bool IsReadyForShow(ads::AdsType) const override { return false; }
    bool IsReadyForShow_RealAd(ads::AdsType) const override { return false; }
    bool IsAnyFullscreenAdsShowing() const override { return false; }

    engine::Signal<> banner;
};

} // namespace adstest
