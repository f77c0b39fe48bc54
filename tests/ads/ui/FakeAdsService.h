#pragma once
// An ad service that only reports a banner size and raises the banner event when told: what the
// UI components of the ad library read from it.
#include "ads/core/IAdsService.h"

namespace adstest {

class BannerOnlyAdsService : public ads::IAdsService {
public:
    void SetBanner(float widthPx, float heightPx) {
        _size = {widthPx, heightPx};
        _banner.Raise();
    }

    engine::Signal<>& OnBannerStateUpdated() override { return _banner; }
    void Init(const std::vector<ads::AdsType>&) override {}
    void ShowReward(ads::BoolCallback) override {}
    void ShowRewardedInterstitial(ads::BoolCallback) override {}
    void ShowInterstitial(ads::Callback) override {}
    bool IsInterstitialOnCooldown() const override { return false; }
    void ShowBanners() override {}
    void HideBanners() override {}
    bool IsBannerShowed() const override { return _size.y > 0; }
    bool IsBannerPaused() const override { return false; }
    engine::Vec2 GetBannerSize() override { return _size; }
    void Pause(ads::AdsType, ads::Suspender) override {}
    void Resume(ads::AdsType, ads::Suspender) override {}
    bool SupportedInThisPlatform() const override { return true; }
    bool SupportedInThisPlatform(ads::AdsType) const override { return true; }
    bool IsReadyForShow(ads::AdsType) const override { return false; }
    bool IsReadyForShow_RealAd(ads::AdsType) const override { return false; }
    bool IsAnyFullscreenAdsShowing() const override { return false; }

private:
    engine::Signal<> _banner;
    engine::Vec2 _size;
};

} // namespace adstest
