#pragma once
// The ad service as the game and the other services see it. Main thread only.
//
// A suspender is any object address that pauses an ad type; identity tells suspenders apart, and a
// type stays paused while at least one suspender holds it. Callers pass their own object (`this`).
#include "ads/core/IAdsImplementation.h"

#include <vector>

namespace ads {

using Suspender = const void*;

class IAdsService {
public:
    virtual ~IAdsService() = default;

    // Raised after a banner was shown, hidden or switched to another adapter.
    virtual engine::Signal<>& OnBannerStateUpdated() = 0;
    // Once at start, with the types to prepare; then ShowBanners().
    virtual void Init(const std::vector<AdsType>& adsTypes) = 0;
    // The callbacks may be empty; rewarded ones get whether the reward was earned.
    virtual void ShowReward(BoolCallback closeCallback) = 0;
    virtual void ShowRewardedInterstitial(BoolCallback closeCallback) = 0;
    virtual void ShowInterstitial(Callback closeCallback) = 0;
    [[nodiscard]] virtual bool IsInterstitialOnCooldown() const = 0;
    virtual void ShowBanners() = 0;
    virtual void HideBanners() = 0;
    [[nodiscard]] virtual bool IsBannerShowed() const = 0;
    [[nodiscard]] virtual bool IsBannerPaused() const = 0;
    // Screen pixels (width, height) of the banner on screen, or (0, 0).
    [[nodiscard]] virtual engine::Vec2 GetBannerSize() = 0;
    virtual void Pause(AdsType adsType, Suspender suspender) = 0;
    virtual void Resume(AdsType adsType, Suspender suspender) = 0;
    [[nodiscard]] virtual bool SupportedInThisPlatform() const = 0;
    [[nodiscard]] virtual bool SupportedInThisPlatform(AdsType adsType) const = 0;
    [[nodiscard]] virtual bool IsReadyForShow(AdsType adsType) const = 0;
    // Ready on a real network (not the in-house cross-promotion or backfill).
    [[nodiscard]] virtual bool IsReadyForShow_RealAd(AdsType adsType) const = 0;
    [[nodiscard]] virtual bool IsAnyFullscreenAdsShowing() const = 0;
};

} // namespace ads
