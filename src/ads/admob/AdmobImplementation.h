#pragma once
// The adapter of the Google ad network. It waits until the device is online and the consent
// platform allows ad requests, starts the SDK once with the request configuration of the store's
// settings, and then starts one unit per ad type the ad service asked for.
#include "ads/admob/AWaitFor.h"
#include "ads/admob/AdmobAppOpen.h"
#include "ads/admob/AdmobBanner.h"
#include "ads/admob/AdmobInterstitial.h"
#include "ads/admob/AdmobReward.h"
#include "ads/admob/AdmobRewardedInterstitial.h"
#include "ads/core/IAdsImplementation.h"
#include "engine/core/Lifetime.h"
#include "services/config/AppConfig.h"

#include <memory>
#include <set>
#include <vector>

namespace services {
class Container;
class GlobalCoroutinePlayer;
class IMainThreadExecutor;
class ISignalService;
} // namespace services

namespace sdk::consent {
class IConsentPlatform;
}

namespace ads {

class AdmobImplementation final : public IAdsImplementation {
public:
    enum class InitState { NotStarted = 0, Started = 1, Finished = 2 };

    // What the adapter runs on. The container's constructor resolves them; the SDK and the consent
    // platform must outlive the adapter.
    struct Parts {
        sdk::admob::IAdmobSdk* sdk = nullptr;
        const sdk::consent::IConsentPlatform* consent = nullptr;
        const services::ISignalService* signal = nullptr;
        services::AppConfig appConfig;
    };

    explicit AdmobImplementation(services::Container& diContainer);
    // Without a container (tests): Init then takes these two.
    AdmobImplementation(Parts parts, services::GlobalCoroutinePlayer* player, services::IMainThreadExecutor* executor);
    ~AdmobImplementation() override;

    [[nodiscard]] std::string ImplId() const override { return "Admob"; }
    [[nodiscard]] std::string Description() const override { return "AdMob 8.5.1 (UA 3.8.0 + Kidoz 8.9.7)"; }
    [[nodiscard]] std::string PriorityId() const override { return "admob"; }
    void Init(const std::vector<AdsType>& adsTypes) override;
    void ShowReward(BoolCallback closeCallback) override { _reward.Show(std::move(closeCallback)); }
    void ShowRewardedInterstitial(BoolCallback closeCallback) override {
        _rewardedInterstitial.Show(std::move(closeCallback));
    }
    void ShowInterstitial(Callback closeCallback) override { _interstitial.Show(std::move(closeCallback)); }
    void ShowBanner() override { _banner.Show(); }
    void HideBanner() override { _banner.Hide(); }
    [[nodiscard]] engine::Vec2 GetBannerSize() const override { return _banner.GetBannerSize(); }
    [[nodiscard]] bool AppOpen_IsPaused() const override { return _appOpen.IsPaused(); }
    void SetAppOpen_IsPaused(bool paused) override { _appOpen.SetIsPaused(paused); }
    engine::Signal<>& AppOpen_OnBeforeShow() override { return _appOpen.OnBeforeShow; }
    engine::Signal<>& AppOpen_OnAfterClose() override { return _appOpen.OnAfterClose; }
    [[nodiscard]] bool IsReadyForShow(AdsType adsType) const override;
    [[nodiscard]] bool IsExecutionNow(AdsType adsType) const override;
    void Dispose() override;

    // Starts the SDK; a second start for the same engine throws std::runtime_error "AdMob init error!".
    void InitAdmob(std::function<void()> onFinish);

    [[nodiscard]] static InitState State();
    [[nodiscard]] static float InitTime() { return _initTime; }
    [[nodiscard]] const std::vector<BaseAdScript*>& Ads() const { return _ads; }
    [[nodiscard]] bool IsWaiting() const { return internetReachability.IsWaiting() || canRequestAds.IsWaiting(); }

private:
    void InitAds(const std::set<AdsType>& types);

    Parts _parts;
    AdmobInterstitial _interstitial;
    AdmobReward _reward;
    AdmobRewardedInterstitial _rewardedInterstitial;
    AdmobBanner _banner;
    AdmobAppOpen _appOpen;
    std::vector<BaseAdScript*> _ads;
    services::Container* _diContainer = nullptr;
    engine::Ref<services::GlobalCoroutinePlayer> _globalCoroutinePlayer;
    services::IMainThreadExecutor* _mainThreadExecutor = nullptr;
    services::AppConfig& _appConfig;
    WaitForCanRequestAds canRequestAds;
    WaitForInternetReachability internetReachability;
    // Work handed to the main thread for this adapter is dropped once it is gone.
    engine::Lifetime _life;

    // The SDK starts once per process; a process here is one engine (tests make many).
    static InitState _state;
    static uint64_t _stateEngine;
    static float _initStartTime;
    static float _initTime;
};

} // namespace ads
