#pragma once
// What the two in-house adapters share: every show operation goes to the cross-promotion view;
// ready for exactly the types given to Init (nothing before); no app-open ads.
#include "ads/core/IAdsImplementation.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "engine/core/Ref.h"

namespace ads {

class InHouseAdsImplementation : public IAdsImplementation {
public:
    explicit InHouseAdsImplementation(CrossPromoAdsView* crossPromoAdsView);

    void Init(const std::vector<AdsType>& adsTypes) override;
    void ShowReward(BoolCallback closeCallback) override;
    void ShowRewardedInterstitial(BoolCallback closeCallback) override;
    void ShowInterstitial(Callback closeCallback) override;
    void ShowBanner() override;
    void HideBanner() override;
    [[nodiscard]] engine::Vec2 GetBannerSize() const override;
    [[nodiscard]] bool AppOpen_IsPaused() const override { return false; }
    void SetAppOpen_IsPaused(bool) override {}
    engine::Signal<>& AppOpen_OnBeforeShow() override { return _onBeforeShow; }
    engine::Signal<>& AppOpen_OnAfterClose() override { return _onAfterClose; }
    [[nodiscard]] bool IsReadyForShow(AdsType adsType) const override;
    [[nodiscard]] bool IsExecutionNow(AdsType adsType) const override;
    void Dispose() override {}
    [[nodiscard]] bool IsInHouse() const override { return true; }

    [[nodiscard]] CrossPromoAdsView* View() const { return _crossPromoAdsView.Get(); }

protected:
    engine::Ref<CrossPromoAdsView> _crossPromoAdsView;
    std::vector<AdsType> _initedAdsTypes;
    bool _inited = false;

private:
    // The view can't be missing in a sound template; a request then ends at once like an unfilled ad.
    [[nodiscard]] CrossPromoAdsView* ViewOrLog(const char* operation) const;
    engine::Signal<> _onBeforeShow;
    engine::Signal<> _onAfterClose;
};

class CrossPromoImplementation final : public InHouseAdsImplementation {
public:
    using InHouseAdsImplementation::InHouseAdsImplementation;
    [[nodiscard]] std::string ImplId() const override { return "CrossPromo"; }
    [[nodiscard]] std::string Description() const override { return "Not supported"; }
    [[nodiscard]] std::string PriorityId() const override { return "crosspromo"; }
};

} // namespace ads
