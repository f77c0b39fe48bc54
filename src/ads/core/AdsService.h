#pragma once
// The ad service: the single entry through which the game and the other services ask for ads.
//
// It owns the adapters the set builder made, keeps those in service ordered by priority (front
// first) and answers each request with the first adapter in that order that is ready. Before the
// remote priority list is known only the in-house adapters serve; once it is, the allowed real
// networks come in front of them. It keeps a pause state per ad type held by suspenders, the
// interstitial cooldown (real time), the banner's shown state with a periodic switch to a better
// banner network, and a guard that pauses the other full-screen types and the game audio while a
// full-screen ad is on screen, with an emergency release for a close event that never comes.
//
// A scene object made from its template by the container (Construct), living for the whole run.
// Main thread only.
#include "ads/core/IAdsDebugInfo.h"
#include "ads/core/IAdsService.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/config/AppConfig.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace services {
class Container;
class GlobalCoroutinePlayer;
} // namespace services

namespace ads {

class AdsWindowHost;
class RemotePriorityAndDisabling;

class AdsService : public engine::Component, public IAdsService, public IAdsDebugInfo {
    BV_COMPONENT(AdsService, engine::Component)
public:
    // Set by the scene author; handed to the set builder.
    engine::Ref<AdsWindowHost> _crossPromoAdsView;

    AdsService();
    ~AdsService() override;

    // Run by the container: the store's settings from the configuration, the adapters from the set
    // builder of the target store.
    void Construct(services::Container& diContainer);
    // The same without a container (tests, tools): the store's settings, the adapters in the
    // builder's order, and the routine host of the remote priority download (null: this object).
    void Setup(const services::MobileStoreConfig& storeConfig, ImplList implementations,
               services::GlobalCoroutinePlayer* corPlayer = nullptr);

    // The settings the service runs with: the target store's record when it is a mobile store,
    // else a fresh record with BannerCheckDelaySeconds = 60.
    [[nodiscard]] static services::MobileStoreConfig StoreConfigFor(services::StoreId target,
                                                                    const services::AppConfig& config);
    // Not an in-house adapter (the contract says which are); null counts as real.
    [[nodiscard]] static bool IsRealAd(const IAdsImplementation* implementation);

    // IAdsService
    engine::Signal<>& OnBannerStateUpdated() override { return _onBannerStateUpdated; }
    void Init(const std::vector<AdsType>& adsTypes) override;
    void ShowReward(BoolCallback closeCallback) override;
    void ShowRewardedInterstitial(BoolCallback closeCallback) override;
    void ShowInterstitial(Callback closeCallback) override;
    [[nodiscard]] bool IsInterstitialOnCooldown() const override { return _interstitialTimer > 0; }
    void ShowBanners() override;
    void HideBanners() override;
    [[nodiscard]] bool IsBannerShowed() const override { return _isBannerShowedFactualy; }
    [[nodiscard]] bool IsBannerPaused() const override { return _paused.count(AdsType::Banner) > 0; }
    [[nodiscard]] engine::Vec2 GetBannerSize() override;
    void Pause(AdsType adsType, Suspender suspender) override;
    void Resume(AdsType adsType, Suspender suspender) override;
    [[nodiscard]] bool SupportedInThisPlatform() const override { return true; }
    [[nodiscard]] bool SupportedInThisPlatform(AdsType) const override { return true; }
    [[nodiscard]] bool IsReadyForShow(AdsType adsType) const override;
    [[nodiscard]] bool IsReadyForShow_RealAd(AdsType adsType) const override;
    [[nodiscard]] bool IsAnyFullscreenAdsShowing() const override;

    // IAdsDebugInfo
    [[nodiscard]] const ImplList& Implementations() const override { return _implementations; }

    // Front first: the adapters in service, and the real ones the priority list removed.
    [[nodiscard]] const ImplList& UsedImplementations() const { return _usedImplementations; }
    [[nodiscard]] const ImplList& UnusedImplementations() const { return *_unusedImplementations; }
    // (number of used adapters - index); throws std::runtime_error for null or an adapter not in use.
    [[nodiscard]] int GetPriority(const IAdsImplementation* implementation) const;
    [[nodiscard]] const services::MobileStoreConfig& StoreConfig() const { return _mobileStoreConfig; }
    [[nodiscard]] float InterstitialTimer() const { return _interstitialTimer; }
    [[nodiscard]] bool IsEmergencyReleaseRunning() const;
    // Seconds of the launch grace left (interstitialLaunchGraceSeconds, from the run's first
    // frame): no interstitial is shown before, the request ends at once as a refused one does.
    [[nodiscard]] double LaunchGraceSecondsLeft() const;
    // Development builds: the banner switch the B key stands for (resume when paused, else pause).
    void ToggleDebugBannerPause();

    void Update() override;
    void OnDestroy() override;

private:
    void InitAndUse(const ImplPtr& implementation, bool useNow);
    void PrewarmImplementations(const ImplList& list);
    void PrepareForFullscreenAdStart();
    void PrepareForFullscreenAdEnd();
    engine::Routine JustInCaseUnPause();
    // Whether a press at `screen` lands on an ad window that takes it (an in-house window, a
    // sandbox SDK's window), so that it does not count as the emergency press.
    [[nodiscard]] bool IsOnAdWindow(engine::Vec2 screen) const;
    void AppOpen_BeforeShow();
    void AppOpen_AfterClose();
    void ShowBanners_Factualy();
    void HideBanners_Factualy();
    void CheckAndSelectBannerByPriority();
    void ShowRewardOf(AdsType type, BoolCallback closeCallback);
    [[nodiscard]] ImplPtr FirstReady(AdsType type) const;
    [[nodiscard]] ImplPtr FirstExecuting(AdsType type) const;
    void SetAppOpenPausedOnUsed(bool paused);

    ImplList _implementations;
    std::shared_ptr<ImplList> _unusedImplementations;
    ImplList _usedImplementations;
    float _interstitialTimer = 0;
    float _checkBannerTimer = 0;
    services::Container* _diContainer = nullptr;
    services::MobileStoreConfig _mobileStoreConfig;
    bool _isBannerShowedFactualy = false;
    engine::Signal<> _onBannerStateUpdated;
    std::map<AdsType, std::set<Suspender>> _paused;
    bool _isAnyFullscreenAdsShowing = false;
    // The service's own suspenders: distinct objects, compared by address.
    struct Token {
        char unused = 0;
    };
    Token _debugBannerKey, _otherFullscreenAdIsShowingNow, _appOpenShowingNow, _bannerGeneralPermission;
    // The stores whose ad settings come from the configuration's MobileStoreConfigs.
    static constexpr services::StoreId _mobileStores[] = {
        services::StoreId::STORE_GOOGLEPLAY, services::StoreId::STORE_APPSTORE,     services::StoreId::STORE_HUAWEI,
        services::StoreId::STORE_YANDEX,     services::StoreId::STORE_DISTRIBUTION, services::StoreId::STORE_CRAZY};
    engine::RoutineHandle clickWaitForCloseAds;

    std::vector<AdsType> _adsTypes;
    engine::Ref<services::GlobalCoroutinePlayer> _corPlayer;
    // The container's priority state; a service set up without a container keeps its own.
    RemotePriorityAndDisabling* _priority = nullptr;
    std::unique_ptr<RemotePriorityAndDisabling> _ownPriority;
    // Adapter event subscriptions, ended when the service goes.
    std::vector<engine::Subscription> _subscriptions;
};

} // namespace ads
