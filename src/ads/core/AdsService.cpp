/*
 * Picks the first ready adapter from a priority-ordered list for each ad request, and mutes the
 * game and locks other ads while a full-screen ad runs. Construct or Setup supplies adapters and
 * settings, then Init starts them: in-house ones serve at once, the others after the priority
 * process reports back. Pauses are kept per holder in _paused, and banners start out held, so Init
 * must run before ShowBanners. A start and an end step bracket full-screen ads, and a routine can
 * do the end step if no close arrives. Update drives the cooldown and the banner check.
 */
#include "ads/core/AdsService.h"

#include "ads/core/AdsImplementationsSetBuilder.h"
#include "ads/core/AdsWindowHost.h"
#include "ads/core/GlobalAudioPause.h"
#include "ads/core/RemotePriorityAndDisabling.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "sdk/sandbox/SandboxStage.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"

#include <algorithm>
#include <stdexcept>

namespace ads {

using services::StoreId;

BV_REFLECT(AdsService) { t.Field("_crossPromoAdsView", &AdsService::_crossPromoAdsView, engine::CanBeNull); }

namespace {
// These types are paused and resumed as one group, so a running full-screen ad blocks each of
// them.
constexpr AdsType kFullscreenTypes[] = {AdsType::Interstitial, AdsType::Reward, AdsType::RewardedInterstitial,
                                        AdsType::AppOpen};
constexpr float kEmergencyDelaySeconds = 10;
constexpr int kDefaultBannerCheckDelaySeconds = 60;
constexpr const char* kLaunchGraceSetting = "interstitialLaunchGraceSeconds";

std::string Name(AdsType t) { return std::string(AdsTypeName(t)); }
} // namespace

AdsService::AdsService() : _unusedImplementations(std::make_shared<ImplList>()) {
    _mobileStoreConfig.BannerCheckDelaySeconds = kDefaultBannerCheckDelaySeconds;
}

AdsService::~AdsService() = default;

services::MobileStoreConfig AdsService::StoreConfigFor(StoreId target, const services::AppConfig& config) {
    // A target outside _mobileStores gets the defaults without a log line; a listed one without a
    // record gets them with an error.
    if (std::find(std::begin(_mobileStores), std::end(_mobileStores), target) != std::end(_mobileStores)) {
        if (const auto* found = config.FindStoreConfig(target)) return *found;
        // The configuration provider refuses such a configuration; a hand-made one still runs.
        engine::Log::Error("AdsService - the configuration has no MobileStoreConfigs record for " +
                           std::string(services::StoreIdName(target)) + "; using the defaults");
    }
    services::MobileStoreConfig fresh;
    fresh.BannerCheckDelaySeconds = kDefaultBannerCheckDelaySeconds;
    return fresh;
}

void AdsService::Construct(services::Container& diContainer) {
    _diContainer = &diContainer;
    // May be null: Init then makes a priority object of its own.
    _priority = diContainer.TryResolve<RemotePriorityAndDisabling>();
    const auto& config = diContainer.Resolve<services::IAppConfigProvider>().AppConfig();
    _mobileStoreConfig = StoreConfigFor(services::TargetStore::StoreId, config);
    if (auto* view = _crossPromoAdsView.Get()) view->SetAdsService(this);
    AdsImplementationsSetBuilder builder;
    _implementations = builder.Build(_crossPromoAdsView.Get(), diContainer);
}

void AdsService::Setup(const services::MobileStoreConfig& storeConfig, ImplList implementations,
                       services::GlobalCoroutinePlayer* corPlayer) {
    _mobileStoreConfig = storeConfig;
    _implementations = std::move(implementations);
    _corPlayer = corPlayer;
    if (auto* view = _crossPromoAdsView.Get()) view->SetAdsService(this);
}

bool AdsService::IsRealAd(const IAdsImplementation* implementation) {
    if (!implementation) return true;
    return !implementation->IsInHouse();
}

int AdsService::GetPriority(const IAdsImplementation* implementation) const {
    if (!implementation) throw std::runtime_error("Can't get priority of null implemenation.");
    // The front of the list ranks highest: with three adapters in use they get 3, 2 and 1. The
    // result is never 0, which lets the banner check use 0 for no adapter.
    for (size_t i = 0; i < _usedImplementations.size(); ++i)
        if (_usedImplementations[i].get() == implementation) return static_cast<int>(_usedImplementations.size() - i);
    throw std::runtime_error("Implementation '" + ImplementationClassName(*implementation) + "' is not in used!");
}

// --- start-up -----------------------------------------------------------------------------------

void AdsService::Init(const std::vector<AdsType>& adsTypes) {
    _adsTypes = adsTypes;
    ImplList initLater;
    for (const auto& impl : _implementations) {
        // In-house adapters need no remote decision and serve from the start; the rest wait for
        // the priority process below.
        if (IsRealAd(impl.get()))
            initLater.push_back(impl);
        else
            InitAndUse(impl, true);
    }

    // Banners begin paused under the general key, which ShowBanners later releases.
    Pause(AdsType::Banner, &_bannerGeneralPermission);

    engine::Component* corPlayer = nullptr;
    if (_diContainer)
        corPlayer = &_diContainer->Resolve<services::GlobalCoroutinePlayer>();
    else if (_corPlayer)
        corPlayer = _corPlayer.Get();
    if (!corPlayer) corPlayer = this; // lives as long as the service

    // Held by shared pointers, because the callbacks may run after this call's locals are gone.
    auto allowed = std::make_shared<ImplList>();
    auto timedOut = std::make_shared<bool>(false);
    engine::Ref<AdsService> self(this);
    if (!_priority) {
        _ownPriority = std::make_unique<RemotePriorityAndDisabling>();
        _priority = _ownPriority.get();
    }
    _priority->Process(
        initLater, allowed, _unusedImplementations, *corPlayer,
        [self, initLater, timedOut] {
            if (!self) return;
            // If this callback comes first it initialises the whole list, and the flag keeps the
            // second callback from initialising the allowed adapters again.
            self->PrewarmImplementations(initLater);
            *timedOut = true;
        },
        [self, allowed, timedOut] {
            if (!self) return;
            engine::Log::Info("RemotePriority.Process DONE");
            if (!*timedOut) self->PrewarmImplementations(*allowed);
            auto& used = self->_usedImplementations;
            // Allowed adapters go in front of the in-house ones: allowed A, B and in-house C give
            // A, B, C, so C is picked only when neither A nor B is ready.
            used.insert(used.begin(), allowed->begin(), allowed->end());
        });
}

void AdsService::InitAndUse(const ImplPtr& implementation, bool useNow) {
    if (!implementation) return;
    implementation->Init(_adsTypes);
    _subscriptions.push_back(implementation->AppOpen_OnBeforeShow().Subscribe([this] { AppOpen_BeforeShow(); }));
    _subscriptions.push_back(implementation->AppOpen_OnAfterClose().Subscribe([this] { AppOpen_AfterClose(); }));
    // Brings a late adapter into line with an app-open pause taken before it was started, since
    // SetAppOpenPausedOnUsed reaches just the list in use.
    implementation->SetAppOpen_IsPaused(_paused.count(AdsType::AppOpen) > 0);
    if (useNow) _usedImplementations.push_back(implementation);
}

void AdsService::PrewarmImplementations(const ImplList& list) {
    for (const auto& impl : list) InitAndUse(impl, false);
}

// The subscribed lambdas hold a bare this, so they must be dropped before the service goes away.
void AdsService::OnDestroy() { _subscriptions.clear(); }

// --- selection ----------------------------------------------------------------------------------

ImplPtr AdsService::FirstReady(AdsType type) const {
    for (const auto& impl : _usedImplementations)
        if (impl && impl->IsReadyForShow(type)) return impl;
    return nullptr;
}

ImplPtr AdsService::FirstExecuting(AdsType type) const {
    for (const auto& impl : _usedImplementations)
        if (impl && impl->IsExecutionNow(type)) return impl;
    return nullptr;
}

bool AdsService::IsReadyForShow(AdsType adsType) const { return FirstReady(adsType) != nullptr; }

bool AdsService::IsReadyForShow_RealAd(AdsType adsType) const {
    // A ready in-house adapter does not count here.
    for (const auto& impl : _usedImplementations)
        if (impl && impl->IsReadyForShow(adsType) && IsRealAd(impl.get())) return true;
    return false;
}

bool AdsService::IsAnyFullscreenAdsShowing() const {
    return _isAnyFullscreenAdsShowing || FirstExecuting(AdsType::AppOpen) != nullptr;
}

// --- full-screen ads ----------------------------------------------------------------------------

void AdsService::ShowReward(BoolCallback closeCallback) { ShowRewardOf(AdsType::Reward, std::move(closeCallback)); }

void AdsService::ShowRewardedInterstitial(BoolCallback closeCallback) {
    ShowRewardOf(AdsType::RewardedInterstitial, std::move(closeCallback));
}

void AdsService::ShowRewardOf(AdsType type, BoolCallback closeCallback) {
    // A paused type counts as having nothing ready. While a full-screen ad runs its type is paused
    // too, so a second request is answered false at once.
    ImplPtr impl = _paused.count(type) ? nullptr : FirstReady(type);
    if (!impl) {
        if (closeCallback) closeCallback(false);
        return;
    }
    // Must come before the show call: an adapter may answer within that call, and the end step
    // would then run ahead of the start and leave the locks on.
    PrepareForFullscreenAdStart();
    engine::Ref<AdsService> self(this);
    auto done = [self, closeCallback = std::move(closeCallback)](bool earned) {
        // The locks are released before the caller hears back, so the caller can request another
        // ad from its callback. The caller is answered even if the service is gone.
        if (self) self->PrepareForFullscreenAdEnd();
        if (closeCallback) closeCallback(earned);
    };
    if (type == AdsType::Reward)
        impl->ShowReward(std::move(done));
    else
        impl->ShowRewardedInterstitial(std::move(done));
}

double AdsService::LaunchGraceSecondsLeft() const {
    auto* e = engine::Engine::TryGet();
    if (!e) return 0;
    const double grace = e->GetSettings().Number(kLaunchGraceSetting, 0);
    // With a grace of 30 and 12 seconds on the clock, 18 are left; at 35 the result is -5, which
    // means the grace is over. A grace of zero or less switches the check off.
    return grace > 0 ? grace - engine::Time::UnscaledTime() : 0;
}

void AdsService::ShowInterstitial(Callback closeCallback) {
    // Each refusal below still calls back, so a caller waiting for the close can carry on.
    if (_paused.count(AdsType::Interstitial)) {
        if (closeCallback) closeCallback();
        return;
    }
    // A children's app shows no interstitial right at launch, whoever asks for it.
    if (const double left = LaunchGraceSecondsLeft(); left > 0) {
        engine::Log::Info("AdsService - no interstitial in the launch grace (" +
                          std::to_string(static_cast<int>(left)) + " s left)");
        if (closeCallback) closeCallback();
        return;
    }
    if (_interstitialTimer > 0) {
        engine::Log::Info("Trying to show Interstitial Ads, but he in a rest. Cooldown (" +
                          std::to_string(static_cast<int>(_interstitialTimer)) + ").");
        if (closeCallback) closeCallback();
        return;
    }
    ImplPtr impl = FirstReady(AdsType::Interstitial);
    if (!impl) {
        if (closeCallback) closeCallback();
        return;
    }
    // Started here as well as at the close, so the cooldown holds even if no close callback
    // arrives.
    _interstitialTimer = static_cast<float>(_mobileStoreConfig.InterstitialColdownSeconds);
    PrepareForFullscreenAdStart();
    engine::Ref<AdsService> self(this);
    impl->ShowInterstitial([self, closeCallback = std::move(closeCallback)] {
        if (self) {
            // The cooldown runs from the close of the ad.
            self->_interstitialTimer = static_cast<float>(self->_mobileStoreConfig.InterstitialColdownSeconds);
            self->PrepareForFullscreenAdEnd();
        }
        if (closeCallback) closeCallback();
    });
}

void AdsService::PrepareForFullscreenAdStart() {
    _isAnyFullscreenAdsShowing = true;
    SetGlobalAudioPaused(true);
    engine::Log::Info("AdsService - global audio pause ON");
    for (AdsType t : kFullscreenTypes) Pause(t, &_otherFullscreenAdIsShowingNow);
    // Only one release routine may wait at a time; an old one could end the new ad's locks early.
    if (!clickWaitForCloseAds.IsNull()) StopRoutine(clickWaitForCloseAds);
    clickWaitForCloseAds = StartRoutine(JustInCaseUnPause());
}

void AdsService::PrepareForFullscreenAdEnd() {
    if (!clickWaitForCloseAds.IsNull()) {
        StopRoutine(clickWaitForCloseAds);
        clickWaitForCloseAds = {};
    }
    _isAnyFullscreenAdsShowing = false;
    SetGlobalAudioPaused(false);
    engine::Log::Info("AdsService - global audio pause OFF");
    for (AdsType t : kFullscreenTypes) Resume(t, &_otherFullscreenAdIsShowingNow);
}

bool AdsService::IsOnAdWindow(engine::Vec2 screen) const {
    auto* world = engine::World::Current();
    if (!world) return false;
    const auto hits = engine::RaycastUi(*world, screen);
    if (hits.empty()) return false;
    // Only the first hit, taken as the topmost, decides: an ad window covered by game UI does not
    // claim the press.
    const engine::Object* top = hits.front()->GetObject();
    // The in-house windows are drawn by the game: a press on one is that window's own.
    if (const auto* view = _crossPromoAdsView.Get()) {
        const engine::Object* host = view->GetObject();
        if (top == host || top->IsChildOf(host)) return true;
    }
    // A sandbox SDK window stands for the SDK's own screen, which a press on it never leaves.
    if (const auto* stage = sdk::SandboxStage::Find(*world)) return stage->Owns(top);
    return false;
}

engine::Routine AdsService::JustInCaseUnPause() {
    // Presses in the first ten seconds are not looked at; after that the first one that reaches
    // the game ends the ad state.
    co_await engine::Seconds(kEmergencyDelaySeconds);
    for (;;) {
        co_await engine::NextFrame();
        // A press counts when it gets through to the game: then the ad has lost its window.
        bool pressed = engine::Input::GetMouseButtonDown(0) && !IsOnAdWindow(engine::Input::MousePosition());
        for (const auto& touch : engine::Input::Touches())
            if (touch.phase == engine::TouchPhase::Began && !IsOnAdWindow(touch.position)) pressed = true;
        if (!pressed) continue;
        engine::Log::Info("Clicked in emergency cor");
        clickWaitForCloseAds = {}; // this routine ends here; the release must not stop it mid-step
        PrepareForFullscreenAdEnd();
        co_return;
    }
}

bool AdsService::IsEmergencyReleaseRunning() const {
    auto* world = engine::World::Current();
    return !clickWaitForCloseAds.IsNull() && world && world->Routines().IsRunning(clickWaitForCloseAds);
}

void AdsService::AppOpen_BeforeShow() {
    // A separate key, so that closing the app-open ad does not bring back banners the game has
    // hidden through HideBanners.
    Pause(AdsType::Banner, &_appOpenShowingNow);
    PrepareForFullscreenAdStart();
}

void AdsService::AppOpen_AfterClose() {
    Resume(AdsType::Banner, &_appOpenShowingNow);
    PrepareForFullscreenAdEnd();
}

// --- pausing ------------------------------------------------------------------------------------

void AdsService::SetAppOpenPausedOnUsed(bool paused) {
    for (const auto& impl : _usedImplementations)
        if (impl) impl->SetAppOpen_IsPaused(paused);
}

void AdsService::Pause(AdsType adsType, Suspender suspender) {
    // An entry exists exactly while at least one holder pauses the type, and only the first holder
    // triggers the effect. If A and then B pause banners, they are hidden at A, stay hidden when A
    // resumes, and may return when B does.
    auto it = _paused.find(adsType);
    if (it == _paused.end()) {
        _paused[adsType].insert(suspender);
        if (adsType == AdsType::AppOpen) {
            SetAppOpenPausedOnUsed(true);
        } else if (adsType == AdsType::Banner) {
            engine::Log::Editor("PauseBanners");
            HideBanners_Factualy();
        }
        return;
    }
    if (!it->second.insert(suspender).second)
        engine::Log::Info("AdsService can't pause '" + Name(adsType) +
                          "'. Because it's alredy paused by this suspender!");
}

void AdsService::Resume(AdsType adsType, Suspender suspender) {
    auto it = _paused.find(adsType);
    if (it == _paused.end()) {
        engine::Log::Error("AdsService can't resume '" + Name(adsType) + "'. Because it's not paused earlier.");
        return;
    }
    // A holder that never paused removes nothing; the set still has others, so the return below
    // leaves the type paused.
    if (it->second.erase(suspender) == 0)
        engine::Log::Info("AdsService can't resume '" + Name(adsType) +
                          "'. Because it's not paused earlier by this suspender.");
    if (!it->second.empty()) return;
    // The empty entry has to go, because other code tests for the key and not for the size of its
    // set.
    _paused.erase(it);
    if (adsType == AdsType::AppOpen) {
        SetAppOpenPausedOnUsed(false);
    } else if (adsType == AdsType::Banner) {
        engine::Log::Editor("ResumeBanners");
        ShowBanners_Factualy();
    }
}

void AdsService::ToggleDebugBannerPause() {
    // The debug key is one holder among others, so releasing it leaves pauses by the game or an
    // app-open ad in place.
    if (IsBannerPaused())
        Resume(AdsType::Banner, &_debugBannerKey);
    else
        Pause(AdsType::Banner, &_debugBannerKey);
}

// --- banners ------------------------------------------------------------------------------------

void AdsService::ShowBanners() { Resume(AdsType::Banner, &_bannerGeneralPermission); }

void AdsService::HideBanners() { Pause(AdsType::Banner, &_bannerGeneralPermission); }

void AdsService::ShowBanners_Factualy() {
    if (_isBannerShowedFactualy) return;
    ImplPtr impl = FirstReady(AdsType::Banner);
    if (!impl) return;
    impl->ShowBanner();
    _isBannerShowedFactualy = true;
    _onBannerStateUpdated.Raise();
}

void AdsService::HideBanners_Factualy() {
    if (!_isBannerShowedFactualy) return;
    // Copied: hiding may change what an adapter reports.
    const ImplList used = _usedImplementations;
    for (const auto& impl : used)
        if (impl && impl->IsExecutionNow(AdsType::Banner)) impl->HideBanner();
    _isBannerShowedFactualy = false;
    _onBannerStateUpdated.Raise();
}

void AdsService::CheckAndSelectBannerByPriority() {
    // This check only upgrades a banner that is already up; the first show is left to
    // ShowBanners_Factualy.
    if (!_isBannerShowedFactualy) return;
    const ImplPtr current = FirstExecuting(AdsType::Banner);
    const int currentPriority = current ? GetPriority(current.get()) : 0;
    const ImplPtr best = FirstReady(AdsType::Banner);
    const int bestPriority = best ? GetPriority(best.get()) : 0;
    // With three adapters in use, a banner from the second (2) gives way when the first (3)
    // becomes ready, and an equal rank keeps the current banner. Past this line best is not null,
    // since no adapter counts as 0 and cannot beat the current rank.
    if (currentPriority >= bestPriority) return;
    const ImplList used = _usedImplementations;
    for (const auto& impl : used)
        if (impl && impl->IsExecutionNow(AdsType::Banner)) impl->HideBanner();
    best->ShowBanner();
    _onBannerStateUpdated.Raise();
}

engine::Vec2 AdsService::GetBannerSize() {
    ImplList showing;
    for (const auto& impl : _usedImplementations)
        if (impl && impl->IsExecutionNow(AdsType::Banner)) showing.push_back(impl);
    if (showing.size() > 1) engine::Log::Error("You have many banners in on time? This is not good!");
    if (showing.empty()) return {0, 0};
    return showing.front()->GetBannerSize();
}

// --- per frame ----------------------------------------------------------------------------------

void AdsService::Update() {
    // Counts in unscaled time, so the cooldown keeps running when game time is slowed. It stops
    // just below zero, and ShowInterstitial tests for above zero.
    if (_interstitialTimer >= 0) _interstitialTimer -= engine::Time::UnscaledDeltaTime();
    // With a delay of 60 the timer runs down for 60 seconds of game time, and the first frame that
    // finds it below zero resets it and checks the banner.
    if (_checkBannerTimer >= 0) {
        _checkBannerTimer -= engine::Time::DeltaTime();
    } else {
        _checkBannerTimer = static_cast<float>(_mobileStoreConfig.BannerCheckDelaySeconds);
        CheckAndSelectBannerByPriority();
    }
    if (engine::Application::IsDevelopmentBuild() && engine::Input::GetKeyDown(engine::KeyCode::B))
        ToggleDebugBannerPause();
}

} // namespace ads
