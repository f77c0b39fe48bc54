/*
 * Takes the ad network from a list of wanted ad types to running units. `Init` waits for the
 * network and then for consent, `InitAds` picks the units, and `InitAdmob` starts the SDK; the
 * units are initialised, and begin loading, when its completion reaches the main thread. The start
 * state is static and tied to the current engine's serial, so adapters in one engine share it.
 * Later queries and `Dispose` go through `_ads`, while the show calls go straight to the unit
 * members.
 */
#include "ads/admob/AdmobImplementation.h"

#include "ads/admob/AdmobRequestCreator.h"
#include "ads/core/AdUnits.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/consent/ConsentPlatform.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"
#include "services/shared/ISignalService.h"

#include <stdexcept>

namespace ads {

AdmobImplementation::InitState AdmobImplementation::_state = AdmobImplementation::InitState::NotStarted;
// The serial of the engine `_state` belongs to; under another engine `_state` does not count.
uint64_t AdmobImplementation::_stateEngine = 0;
float AdmobImplementation::_initStartTime = -1;
// Stays at -1 until a start completes. A new engine does not reset it, so it can hold an earlier
// engine's time while `State` says `NotStarted`.
float AdmobImplementation::_initTime = -1;

namespace {

// The SDK and consent platform may be null, which `InitAdmob` and `Init` check for. The settings
// are copied into the parts.
AdmobImplementation::Parts PartsOf(services::Container& c) {
    AdmobImplementation::Parts parts;
    parts.sdk = c.TryResolve<sdk::admob::IAdmobSdk>();
    parts.consent = c.TryResolve<sdk::consent::IConsentPlatform>();
    parts.appConfig = c.Resolve<services::IAppConfigProvider>().AppConfig();
    return parts;
}

// Gives 0 when there is no engine.
uint64_t EngineSerial() {
    auto* e = engine::Engine::TryGet();
    return e ? e->Serial() : 0;
}

} // namespace

// Player and executor stay null here; `Init` resolves them, and the signal service, through the
// container kept below.
AdmobImplementation::AdmobImplementation(services::Container& diContainer)
    : AdmobImplementation(PartsOf(diContainer), nullptr, nullptr) {
    _diContainer = &diContainer;
}

// `_parts` is declared first, so it is filled before the units read its SDK pointer and before
// `_appConfig` refers to its settings. The two waits get lambdas that read `_parts` when called,
// so a signal service set later in `Init` is seen.
AdmobImplementation::AdmobImplementation(Parts parts, services::GlobalCoroutinePlayer* player,
                                         services::IMainThreadExecutor* executor)
    : _parts(std::move(parts)), _interstitial(_parts.sdk), _reward(_parts.sdk), _rewardedInterstitial(_parts.sdk),
      _banner(_parts.sdk), _appOpen(_parts.sdk), _globalCoroutinePlayer(player), _mainThreadExecutor(executor),
      _appConfig(_parts.appConfig), canRequestAds([this] { return _parts.consent; }),
      internetReachability([this] { return _parts.signal; }) {}

AdmobImplementation::~AdmobImplementation() {
    // The SDK's thread calls into the units: it ends before they do.
    if (_parts.sdk) _parts.sdk->Shutdown();
}

// A start finished under engine 3 reads as `NotStarted` under engine 4, which lets that engine
// start the SDK again.
AdmobImplementation::InitState AdmobImplementation::State() {
    return _stateEngine == EngineSerial() ? _state : InitState::NotStarted;
}

void AdmobImplementation::Init(const std::vector<AdsType>& adsTypes) {
    if (_diContainer) {
        _globalCoroutinePlayer = &_diContainer->Resolve<services::GlobalCoroutinePlayer>();
        _mainThreadExecutor = &_diContainer->Resolve<services::IMainThreadExecutor>();
        _parts.signal = _diContainer->TryResolve<services::ISignalService>();
    }
    // Duplicates fall away: Banner, Banner, Reward becomes two types, so no unit is started twice.
    const std::set<AdsType> set(adsTypes.begin(), adsTypes.end());
    services::GlobalCoroutinePlayer* runner = _globalCoroutinePlayer.Get();
    if (!runner) {
        engine::Log::Error("AdmobImplementation - no routine host: the network is not started");
        return;
    }
    // Logged without returning: the waits below are still set up.
    if (!_parts.consent) engine::Log::Error("AdmobImplementation - no consent platform: no ad will be requested");
    // The waits are nested, so the consent wait begins once the internet wait has finished.
    internetReachability.Wait(*runner,
                              [this, runner, set] { canRequestAds.Wait(*runner, [this, set] { InitAds(set); }); });
}

void AdmobImplementation::InitAds(const std::set<AdsType>& set) {
    engine::Log::Info("AdmobImplementation Init");
    _ads.clear();
    // The units follow this fixed order, not the order of the request. They are listed before the
    // SDK has started, when they hold no ad and so are not ready.
    for (BaseAdScript* unit :
         std::initializer_list<BaseAdScript*>{&_interstitial, &_reward, &_banner, &_rewardedInterstitial, &_appOpen})
        if (set.count(unit->adsType)) _ads.push_back(unit);
    InitAdmob([this] {
        for (BaseAdScript* unit : _ads) unit->Init(_globalCoroutinePlayer.Get(), _mainThreadExecutor, _appConfig);
    });
}

void AdmobImplementation::InitAdmob(std::function<void()> onFinish) {
    if (State() != InitState::NotStarted) throw std::runtime_error("AdMob init error!");
    // Set before the SDK is looked at: without an SDK the state stays `Started`, `onFinish` is not
    // called and another call throws.
    _state = InitState::Started;
    _stateEngine = EngineSerial();
    _initStartTime = static_cast<float>(engine::Time::TimeSinceStart());

    const auto* store = _appConfig.FindStoreConfig(services::TargetStore::StoreId);
    const services::MobileStoreConfig config = store ? *store : services::MobileStoreConfig{};
    if (!_parts.sdk) {
        engine::Log::Error("InitAdmob RequestConfiguration == NULL");
        return;
    }
    // Applied before the SDK starts, so the configuration is in place when the units make their
    // first requests.
    _parts.sdk->SetRequestConfiguration(AdmobRequestCreator::Inst().CreateRequestConfiguration(config));
    services::IMainThreadExecutor* executor = _mainThreadExecutor;
    // The completion comes on the SDK's thread; everything it does waits for the main thread. The
    // adapter ends the SDK's thread before it goes, so `this` is alive when the hand-over is made.
    _parts.sdk->Initialize([this, executor, onFinish = std::move(onFinish)] {
        if (!executor) return;
        executor->ExecuteInMainThread(_life.Bind([onFinish] {
            // Part of the bound task: if the adapter goes before it runs, the state stays
            // `Started` for this engine.
            _state = InitState::Finished;
            _initTime = static_cast<float>(engine::Time::TimeSinceStart()) - _initStartTime;
            if (onFinish) onFinish();
        }));
    });
}

bool AdmobImplementation::IsReadyForShow(AdsType adsType) const { return IsUnitReadyForShow(_ads, adsType, "Admob"); }

bool AdmobImplementation::IsExecutionNow(AdsType adsType) const { return IsUnitExecutingNow(_ads, adsType, "Admob"); }

// Covers the units chosen in `InitAds`; before that the list is empty.
void AdmobImplementation::Dispose() { DisposeUnits(_ads); }

} // namespace ads
