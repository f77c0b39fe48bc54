/*
 * Takes a full-screen ad through load, show and reload on the SDK's events. Init subscribes the
 * handlers and then asks for the first load; the ready event sets _isLoaded, while a failed load
 * goes to RequestNewAdAfter for a delayed retry. A subclass supplies the events, the load request
 * and what a close does. Handlers are passed on through CallInMainThread, so the state flags do
 * not change inside the SDK's own callback.
 */
#include "ads/kidoz/KidozFullscreenAdScript.h"

#include "engine/core/Log.h"
#include "services/config/TargetStore.h"

namespace ads {

KidozFullscreenAdScript::KidozFullscreenAdScript(AdsType type, std::string scriptName, sdk::kidoz::IKidozSdk* sdk)
    : BaseAdScript(type), _sdk(sdk), _name(std::move(scriptName)) {}

KidozFullscreenAdScript::~KidozFullscreenAdScript() {
    Dispose();
    if (!_waitForStartLoadCoroutine.IsNull()) StopCor(_waitForStartLoadCoroutine);
}

void KidozFullscreenAdScript::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                                   const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::TargetStore::StoreId);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    SetScriptName(_name);
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    if (_sdk) {
        const FormatEvents e = Events(_sdk->Events());
        Subscribe(*e.ready, [this](const std::string&) {
            ScriptLog("OnLoaded");
            _isLoaded = true;
        });
        Subscribe(*e.loadFailed, [this](const std::string& text) {
            ScriptLog("OnLoadFail: " + engine::Log::Quote(text, '\''));
            RequestNewAdAfter(_mobileStoreConfig.Kidoz_waitLoadAfterErrorSeconds);
        });
        Subscribe(*e.noOffers,
                  [this](const std::string& text) { ScriptLog("OnNoOffers: " + engine::Log::Quote(text, '\'')); });
        Subscribe(*e.opened, [this](const std::string&) {
            ScriptLog("OnOpened");
            _isShowing = true;
        });
        Subscribe(*e.closed, [this](const std::string&) { OnClosed(); });
        SubscribeMore();
    }
    // Loading comes after the subscriptions, so even an immediate answer finds its handler.
    LoadAd();
}

void KidozFullscreenAdScript::Subscribe(sdk::kidoz::KidozEvent& event,
                                        std::function<void(const std::string&)> handler) {
    const auto token = event.Add([this, handler = std::move(handler)](const std::string& text) {
        // Handler and text are captured by value: the event can fire again, and the text must last
        // until the main thread gets to it.
        CallInMainThread([handler, text] { handler(text); });
    });
    _subscriptions.emplace_back(&event, token);
}

void KidozFullscreenAdScript::Dispose() {
    for (auto& [event, token] : _subscriptions) event->Remove(token);
    _subscriptions.clear();
}

void KidozFullscreenAdScript::LoadAd() {
    if (_isLoaded) return;
    ScriptLog("LoadAd");
    if (_sdk) RequestLoad();
}

void KidozFullscreenAdScript::RequestNewAdAfter(int seconds) {
    if (!_waitForStartLoadCoroutine.IsNull()) return;
    _waitForStartLoadCoroutine = Wait(static_cast<float>(seconds), [this] {
        // Cleared before LoadAd, so that a load which fails again can schedule another wait; with
        // the handle still set, RequestNewAdAfter would return early.
        _waitForStartLoadCoroutine = {};
        LoadAd();
    });
}

} // namespace ads
