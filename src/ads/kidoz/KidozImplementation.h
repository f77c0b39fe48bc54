#pragma once
// The adapter of the Unity Ads network, over its SDK used directly. It waits until the device is
// online, initialises the SDK once, and then starts one unit per ad type the ad service asked for
// (interstitial, reward, banner); each unit loads and reloads on its own.
#include "ads/core/IAdsImplementation.h"
#include "ads/kidoz/KidozBanner.h"
#include "ads/kidoz/KidozInterstitial.h"
#include "ads/kidoz/KidozReward.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/config/AppConfig.h"

#include <set>
#include <utility>
#include <vector>

namespace services {
class Container;
class GlobalCoroutinePlayer;
class IMainThreadExecutor;
class ISignalService;
} // namespace services

namespace ads {

class KidozImplementation final : public IAdsImplementation {
public:
    enum class InitState { NotStarted = 0, Started = 1, Finished = 2 };

    // What the adapter runs on; the SDK must outlive the adapter.
    struct Parts {
        sdk::kidoz::IKidozSdk* sdk = nullptr;
        const services::ISignalService* signal = nullptr;
        services::AppConfig appConfig;
    };

    explicit KidozImplementation(services::Container& diContainer);
    // Without a container (tests): Init then takes these two.
    KidozImplementation(Parts parts, services::GlobalCoroutinePlayer* player, services::IMainThreadExecutor* executor);
    ~KidozImplementation() override;

    [[nodiscard]] std::string ImplId() const override { return "Kidoz"; }
    [[nodiscard]] std::string Description() const override { return "Standalone 8.9.7"; }
    [[nodiscard]] std::string PriorityId() const override { return "kidoz_standalone"; }
    void Init(const std::vector<AdsType>& adsTypes) override;
    void ShowReward(BoolCallback closeCallback) override { _reward.Show(std::move(closeCallback)); }
    // Not supported: throws std::logic_error, shows nothing and never calls the callback.
    void ShowRewardedInterstitial(BoolCallback closeCallback) override;
    void ShowInterstitial(Callback closeCallback) override { _interstitial.Show(std::move(closeCallback)); }
    void ShowBanner() override { _banner.Show(); }
    void HideBanner() override { _banner.Hide(); }
    [[nodiscard]] engine::Vec2 GetBannerSize() const override { return _banner.GetBannerSize(); }
    [[nodiscard]] bool AppOpen_IsPaused() const override { return false; }
    void SetAppOpen_IsPaused(bool) override {}
    engine::Signal<>& AppOpen_OnBeforeShow() override { return _appOpenOnBeforeShow; }
    engine::Signal<>& AppOpen_OnAfterClose() override { return _appOpenOnAfterClose; }
    [[nodiscard]] bool IsReadyForShow(AdsType adsType) const override;
    [[nodiscard]] bool IsExecutionNow(AdsType adsType) const override;
    void Dispose() override;

    // Initialises the SDK; a second start for the same engine throws std::runtime_error
    // "Kidoz init error!".
    void InitKidoz(std::function<void()> onFinish);

    [[nodiscard]] static InitState State();
    [[nodiscard]] const std::vector<BaseAdScript*>& Ads() const { return _ads; }
    [[nodiscard]] bool IsWaiting() const { return !_cor_waitForInternet.IsNull(); }
    [[nodiscard]] bool IsInitedAlready() const { return _isInitedAready; }

private:
    engine::Routine CorWaitForInternet(std::set<AdsType> types);
    void InitAds(const std::set<AdsType>& types);
    void OnInitSuccess(const std::string& text);
    void Unsubscribe();
    [[nodiscard]] bool IsOnline() const;

    Parts _parts;
    KidozInterstitial _interstitial;
    KidozBanner _banner;
    KidozReward _reward;
    std::vector<BaseAdScript*> _ads;
    services::Container* _diContainer = nullptr;
    engine::Ref<services::GlobalCoroutinePlayer> _globalCoroutinePlayer;
    services::IMainThreadExecutor* _mainThreadExecutor = nullptr;
    services::AppConfig& _appConfig;
    services::MobileStoreConfig _mobileStoreConfig;
    bool _isInitedAready = false;
    std::function<void()> _onFinish;
    std::vector<std::pair<sdk::kidoz::KidozEvent*, sdk::kidoz::KidozEvent::Token>> _subscriptions;
    engine::RoutineHandle _cor_waitForInternet;
    engine::Signal<> _appOpenOnBeforeShow;
    engine::Signal<> _appOpenOnAfterClose;
    // Work handed to the main thread for this adapter is dropped once it is gone.
    engine::Lifetime _life;

    // The SDK initialises once per process; a process here is one engine (tests make many).
    static InitState _state;
    static uint64_t _stateEngine;
};

} // namespace ads
