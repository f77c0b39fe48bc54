#pragma once
// A do-nothing adapter to derive from: nothing is ever ready, show requests answer at once
// (rewarded ones with false), and the priority key is the ImplId in lower case plus "_dummy".
#include "ads/core/IAdsImplementation.h"

namespace ads {

class ADummyAdsImplementation : public IAdsImplementation {
public:
    [[nodiscard]] std::string ImplId() const override = 0;
    [[nodiscard]] std::string Description() const override { return "DUMMY!"; }
    [[nodiscard]] std::string PriorityId() const override;
    void Init(const std::vector<AdsType>&) override {}
    void ShowReward(BoolCallback closeCallback) override;
    void ShowRewardedInterstitial(BoolCallback closeCallback) override;
    void ShowInterstitial(Callback closeCallback) override;
    void ShowBanner() override {}
    void HideBanner() override {}
    [[nodiscard]] engine::Vec2 GetBannerSize() const override { return {0, 0}; }
    [[nodiscard]] bool AppOpen_IsPaused() const override { return _appOpenIsPaused; }
    void SetAppOpen_IsPaused(bool paused) override { _appOpenIsPaused = paused; }
    engine::Signal<>& AppOpen_OnBeforeShow() override { return _onBeforeShow; }
    engine::Signal<>& AppOpen_OnAfterClose() override { return _onAfterClose; }
    [[nodiscard]] bool IsReadyForShow(AdsType) const override { return false; }
    [[nodiscard]] bool IsExecutionNow(AdsType) const override { return false; }
    void Dispose() override {}

private:
    bool _appOpenIsPaused = false;
    engine::Signal<> _onBeforeShow;
    engine::Signal<> _onAfterClose;
};

} // namespace ads
