/*
 * Starts the Unity Ads SDK once the device is online and then initialises the requested ad units.
 * Init launches a routine that polls for a connection; InitAds picks the units, and InitUnityAds
 * starts the SDK with their initialisation as the finishing step. Completion can be noticed by the
 * SDK's listener or by a per-frame check, and both end in OnInitializationComplete, which acts
 * once. The start state is static, so it is shared by all instances, and it is tied to the serial
 * of the engine it was set under.
 */
#include "ads/unityads/UnityAdsImplementation.h"

#include "ads/core/AdUnits.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/AppConfigProvider.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"
#include "services/shared/ISignalService.h"

#include <stdexcept>

namespace ads {

// Read through State(), which also checks the engine serial; the bare value may belong to an
// earlier engine.
UnityAdsImplementation::InitState UnityAdsImplementation::_state = UnityAdsImplementation::InitState::NotStarted;
uint64_t UnityAdsImplementation::_stateEngine = 0;

namespace {

constexpr float kInternetPollSeconds = 0.5f;

UnityAdsImplementation::Parts PartsOf(services::Container& c) {
    UnityAdsImplementation::Parts parts;
    parts.sdk = c.TryResolve<sdk::unityads::IUnityAdsSdk>();
    parts.appConfig = c.Resolve<services::IAppConfigProvider>().AppConfig();
    return parts;
}

// Gives 0 when there is no engine, which is also the initial value of _stateEngine.
uint64_t EngineSerial() {
    auto* e = engine::Engine::TryGet();
    return e ? e->Serial() : 0;
}

} // namespace

// Leaves the routine player and the executor null; Init resolves them from the container kept
// here.
UnityAdsImplementation::UnityAdsImplementation(services::Container& diContainer)
    : UnityAdsImplementation(PartsOf(diContainer), nullptr, nullptr) {
    _diContainer = &diContainer;
}

UnityAdsImplementation::UnityAdsImplementation(Parts parts, services::GlobalCoroutinePlayer* player,
                                               services::IMainThreadExecutor* executor)
    : _parts(std::move(parts)), _interstitial(_parts.sdk), _banner(_parts.sdk), _reward(_parts.sdk),
      _globalCoroutinePlayer(player), _mainThreadExecutor(executor), _appConfig(_parts.appConfig) {
    const auto* store = _appConfig.FindStoreConfig(services::StoreId::STORE_GOOGLEPLAY);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
}

UnityAdsImplementation::~UnityAdsImplementation() {
    // The SDK's thread calls into the units: it ends before they do.
    if (_parts.sdk) _parts.sdk->Shutdown();
    // The runner may be gone before this object; then there is nothing left to stop the routines
    // on.
    if (auto* runner = _globalCoroutinePlayer.Get()) {
        if (!_cor_waitInit.IsNull()) runner->StopRoutine(_cor_waitInit);
        if (!_cor_waitForInternet.IsNull()) runner->StopRoutine(_cor_waitForInternet);
    }
}

std::string UnityAdsImplementation::Description() const {
    // Asked of the SDK on first use and then kept; without an SDK the version part stays empty.
    if (_version_val.empty() && _parts.sdk) _version_val = _parts.sdk->Version();
    return "Standalone " + _version_val;
}

UnityAdsImplementation::InitState UnityAdsImplementation::State() {
    // A state stored under engine serial 1 reads as NotStarted once the engine with serial 2 runs,
    // so the network can be started again there.
    return _stateEngine == EngineSerial() ? _state : InitState::NotStarted;
}

// A missing signal service counts as offline, so the wait for the internet goes on.
bool UnityAdsImplementation::IsOnline() const { return _parts.signal && _parts.signal->IsSignalExists(); }

void UnityAdsImplementation::Init(const std::vector<AdsType>& adsTypes) {
    // Only an instance built from a container looks its services up here; one built from parts
    // keeps the player, executor and signal it was given.
    if (_diContainer) {
        _globalCoroutinePlayer = &_diContainer->Resolve<services::GlobalCoroutinePlayer>();
        _mainThreadExecutor = &_diContainer->Resolve<services::IMainThreadExecutor>();
        _parts.signal = _diContainer->TryResolve<services::ISignalService>();
    }
    // A set, so a type listed twice still picks its unit once.
    const std::set<AdsType> set(adsTypes.begin(), adsTypes.end());
    services::GlobalCoroutinePlayer* runner = _globalCoroutinePlayer.Get();
    if (!runner) {
        engine::Log::Error("UnityAdsImplementation - no routine host: the network is not started");
        return;
    }
    // While a wait is pending, another Init is ignored together with its list of types.
    if (!_cor_waitForInternet.IsNull()) return;
    _cor_waitForInternet = runner->StartRoutine(CorWaitForInternet(set));
}

engine::Routine UnityAdsImplementation::CorWaitForInternet(std::set<AdsType> types) {
    while (!IsOnline()) co_await engine::RealSeconds(kInternetPollSeconds);
    // The wait is over: clearing the handle keeps the destructor from stopping it and lets Init
    // start a new one.
    _cor_waitForInternet = {};
    InitAds(types);
}

void UnityAdsImplementation::InitAds(const std::set<AdsType>& set) {
    engine::Log::Info("UnityAdsImplementation Init");
    _ads.clear();
    // The order here is fixed, whatever the order of the request. Types without a unit are passed
    // over: Banner, Interstitial, Reward and AppOpen give interstitial, reward, banner.
    for (BaseAdScript* unit : std::initializer_list<BaseAdScript*>{&_interstitial, &_reward, &_banner})
        if (set.count(unit->adsType)) _ads.push_back(unit);
    // The units load their ads in Init, so that call waits until the SDK is initialised.
    InitUnityAds([this] {
        for (BaseAdScript* unit : _ads) unit->Init(_globalCoroutinePlayer.Get(), _mainThreadExecutor, _appConfig);
    });
}

void UnityAdsImplementation::InitUnityAds(std::function<void()> onFinish) {
    // One start per engine: a second attempt throws, even when the first found no SDK or failed.
    if (State() != InitState::NotStarted) throw std::runtime_error("UnityAds init error!");
    _state = InitState::Started;
    _stateEngine = EngineSerial();
    _onFinish = std::move(onFinish);
    if (!_parts.sdk) {
        engine::Log::Error("UnityAdsImplementation - no SDK: the network is not started");
        return;
    }
    services::IMainThreadExecutor* executor = _mainThreadExecutor;
    sdk::unityads::InitializationListener listener;
    // The notifications come on the SDK's thread; what they do waits for the main thread, where the
    // per-frame check runs too. The adapter ends the SDK's thread before it goes.
    listener.complete = [this, executor] {
        if (executor) executor->ExecuteInMainThread(_life.Bind([this] { OnInitializationComplete(); }));
    };
    listener.failed = [this, executor](sdk::unityads::InitializationError error, std::string message) {
        if (!executor) return;
        executor->ExecuteInMainThread(_life.Bind([error, message] {
            engine::Log::Error(std::string("Unity Ads Initialization Failed: ") +
                               sdk::unityads::InitializationErrorName(error) + " - " + engine::Log::Quote(message));
        }));
    };
    _parts.sdk->Initialize(_mobileStoreConfig.UnityAds_gameId, _mobileStoreConfig.UnityAds_useTestMode,
                           std::move(listener));
    // Runs beside the listener; whichever sees the finished initialisation first completes it.
    if (_cor_waitInit.IsNull())
        if (auto* runner = _globalCoroutinePlayer.Get()) _cor_waitInit = runner->StartRoutine(CorWaitInit());
}

engine::Routine UnityAdsImplementation::CorWaitInit() {
    for (;;) {
        if (_parts.sdk && _parts.sdk->IsInitialized()) break;
        co_await engine::NextFrame();
    }
    // Cleared first, so that OnInitializationComplete does not stop the very routine it is called
    // from.
    _cor_waitInit = {};
    OnInitializationComplete();
}

void UnityAdsImplementation::OnInitializationComplete() {
    // The listener and the per-frame check may both get here; the second call does nothing, so the
    // units are initialised once.
    if (_isInitedAready) return;
    engine::Log::Info("Unity Ads initialization complete.");
    _state = InitState::Finished;
    _isInitedAready = true;
    if (!_cor_waitInit.IsNull()) {
        if (auto* runner = _globalCoroutinePlayer.Get()) runner->StopRoutine(_cor_waitInit);
        _cor_waitInit = {};
    }
    if (_onFinish) _onFinish();
}

void UnityAdsImplementation::ShowRewardedInterstitial(BoolCallback) {
    throw std::logic_error("UnityAds - ShowRewardedInterstitial: The method or operation is not implemented.");
}

bool UnityAdsImplementation::IsReadyForShow(AdsType adsType) const {
    // Looks only among the units picked by InitAds; the list is empty until the device has been
    // online.
    return IsUnitReadyForShow(_ads, adsType, "UnityAds");
}

bool UnityAdsImplementation::IsExecutionNow(AdsType adsType) const {
    return IsUnitExecutingNow(_ads, adsType, "UnityAds");
}

void UnityAdsImplementation::Dispose() { DisposeUnits(_ads); }

} // namespace ads
