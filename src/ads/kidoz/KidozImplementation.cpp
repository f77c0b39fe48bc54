/*
 * Brings the ad SDK up in stages and starts the ad units at the end. Init starts a routine that
 * polls for a connection; InitAds then picks the requested units, and InitKidoz subscribes to the
 * SDK's result events and starts it. The units are initialised in OnInitSuccess, through the
 * stored _onFinish, so they load nothing before the SDK reports success. Start-up progress is kept
 * in static state shared by all adapters, while the units and subscriptions belong to this one.
 */
#include "ads/kidoz/KidozImplementation.h"

#include "ads/core/AdUnits.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"
#include "services/shared/ISignalService.h"

#include <stdexcept>

namespace ads {

// The state counts only together with the serial of the engine that set it. If engine 3 left
// Finished here, State() under engine 4 still gives NotStarted.
KidozImplementation::InitState KidozImplementation::_state = KidozImplementation::InitState::NotStarted;
uint64_t KidozImplementation::_stateEngine = 0;

namespace {

constexpr float kInternetPollSeconds = 0.5f;

KidozImplementation::Parts PartsOf(services::Container& c) {
    KidozImplementation::Parts parts;
    // The SDK may be absent: the adapter is still built, and InitKidoz logs the error.
    parts.sdk = c.TryResolve<sdk::kidoz::IKidozSdk>();
    parts.appConfig = c.Resolve<services::IAppConfigProvider>().AppConfig();
    return parts;
}

uint64_t EngineSerial() {
    auto* e = engine::Engine::TryGet();
    return e ? e->Serial() : 0;
}

} // namespace

KidozImplementation::KidozImplementation(services::Container& diContainer)
    : KidozImplementation(PartsOf(diContainer), nullptr, nullptr) {
    // The player and executor are still null here; Init resolves them from this container, along
    // with the signal service.
    _diContainer = &diContainer;
}

// The units take the SDK from _parts, since the parameter has been moved from by then. This relies
// on _parts being declared before them; _appConfig likewise refers into _parts, so it must not be
// reseated or outlive it.
KidozImplementation::KidozImplementation(Parts parts, services::GlobalCoroutinePlayer* player,
                                         services::IMainThreadExecutor* executor)
    : _parts(std::move(parts)), _interstitial(_parts.sdk), _banner(_parts.sdk), _reward(_parts.sdk),
      _globalCoroutinePlayer(player), _mainThreadExecutor(executor), _appConfig(_parts.appConfig) {
    const auto* store = _appConfig.FindStoreConfig(services::TargetStore::StoreId);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
}

KidozImplementation::~KidozImplementation() {
    // Unsubscribing comes first, so no init event reaches this adapter during the shutdown.
    Unsubscribe();
    // The SDK's thread calls into the units: it ends before they do.
    if (_parts.sdk) _parts.sdk->Shutdown();
    if (auto* runner = _globalCoroutinePlayer.Get())
        if (!_cor_waitForInternet.IsNull()) runner->StopRoutine(_cor_waitForInternet);
}

KidozImplementation::InitState KidozImplementation::State() {
    return _stateEngine == EngineSerial() ? _state : InitState::NotStarted;
}

// Without a signal service the device counts as offline, and the routine keeps polling.
bool KidozImplementation::IsOnline() const { return _parts.signal && _parts.signal->IsSignalExists(); }

void KidozImplementation::Init(const std::vector<AdsType>& adsTypes) {
    if (_diContainer) {
        _globalCoroutinePlayer = &_diContainer->Resolve<services::GlobalCoroutinePlayer>();
        _mainThreadExecutor = &_diContainer->Resolve<services::IMainThreadExecutor>();
        _parts.signal = _diContainer->TryResolve<services::ISignalService>();
    }
    // The set drops duplicate types.
    const std::set<AdsType> set(adsTypes.begin(), adsTypes.end());
    services::GlobalCoroutinePlayer* runner = _globalCoroutinePlayer.Get();
    if (!runner) {
        engine::Log::Error("KidozImplementation - no routine host: the network is not started");
        return;
    }
    // A call during a running wait changes nothing: the types of the first call stay in force.
    if (!_cor_waitForInternet.IsNull()) return;
    _cor_waitForInternet = runner->StartRoutine(CorWaitForInternet(set));
}

engine::Routine KidozImplementation::CorWaitForInternet(std::set<AdsType> types) {
    while (!IsOnline()) co_await engine::RealSeconds(kInternetPollSeconds);
    _cor_waitForInternet = {};
    InitAds(types);
}

void KidozImplementation::InitAds(const std::set<AdsType>& set) {
    engine::Log::Info("KidozImplementation Init");
    _ads.clear();
    // The order is fixed here, not by the caller: a request for banner, reward, reward gives _ads
    // as reward, then banner.
    for (BaseAdScript* unit : std::initializer_list<BaseAdScript*>{&_interstitial, &_reward, &_banner})
        if (set.count(unit->adsType)) _ads.push_back(unit);
    InitKidoz([this] {
        for (BaseAdScript* unit : _ads) unit->Init(_globalCoroutinePlayer.Get(), _mainThreadExecutor, _appConfig);
    });
}

void KidozImplementation::InitKidoz(std::function<void()> onFinish) {
    // The state is static, so a second adapter under the same engine throws here too. Started is
    // set before the SDK check, so a call without an SDK also uses up the one start.
    if (State() != InitState::NotStarted) throw std::runtime_error("Kidoz init error!");
    _state = InitState::Started;
    _stateEngine = EngineSerial();
    _onFinish = std::move(onFinish);
    if (!_parts.sdk) {
        engine::Log::Error("KidozImplementation - no SDK: the network is not started");
        return;
    }
    services::IMainThreadExecutor* executor = _mainThreadExecutor;
    auto& events = _parts.sdk->Events();
    // The events come on the SDK's thread; what they do waits for the main thread. The adapter
    // unsubscribes and ends the SDK's thread before it goes.
    _subscriptions.emplace_back(&events.initSuccess, events.initSuccess.Add([this, executor](const std::string& text) {
        if (executor) executor->ExecuteInMainThread(_life.Bind([this, text] { OnInitSuccess(text); }));
    }));
    _subscriptions.emplace_back(&events.initError, events.initError.Add([this, executor](const std::string& text) {
        if (!executor) return;
        // A failure is only logged: the state stays Started, the units are not initialised, and
        // another InitKidoz under this engine throws.
        executor->ExecuteInMainThread(_life.Bind(
            [text] { engine::Log::Error("Kidoz Initialization Failed: " + engine::Log::Quote(text, '\'')); }));
    }));
    // Called after both subscriptions, so a result that comes at once is not missed.
    _parts.sdk->Init(_mobileStoreConfig.Kidoz_publisherId, _mobileStoreConfig.Kidoz_securityToken);
}

void KidozImplementation::OnInitSuccess(const std::string& text) {
    // A repeated success event must not run _onFinish again, as the units would then subscribe
    // their handlers twice.
    if (_isInitedAready) return;
    engine::Log::Info("Kidoz initialization complete. (" + engine::Log::Quote(text, '\'') + ")");
    _state = InitState::Finished;
    _isInitedAready = true;
    if (_onFinish) _onFinish();
}

void KidozImplementation::Unsubscribe() {
    for (auto& [event, token] : _subscriptions) event->Remove(token);
    _subscriptions.clear();
}

void KidozImplementation::ShowRewardedInterstitial(BoolCallback) {
    throw std::logic_error("Kidoz - ShowRewardedInterstitial: The method or operation is not implemented.");
}

bool KidozImplementation::IsReadyForShow(AdsType adsType) const { return IsUnitReadyForShow(_ads, adsType, "Kidoz"); }

bool KidozImplementation::IsExecutionNow(AdsType adsType) const { return IsUnitExecutingNow(_ads, adsType, "Kidoz"); }

// Covers the units only; the adapter's own init subscriptions last until its destructor.
void KidozImplementation::Dispose() { DisposeUnits(_ads); }

} // namespace ads
