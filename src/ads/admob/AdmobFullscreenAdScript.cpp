/*
 * Runs the load and reload cycle of a full-screen ad and leaves showing and ending to the derived
 * class. `LoadAd` asks the SDK, `OnLoaded` keeps the ad in `_ad` and wires its events, and a
 * failed load books the next try through `RequestNewAdAfter`. A derived class that wants another
 * ad after a show must book it from its own `OnFailedToOpen` and `OnClosed`. `_ad` is null between
 * ads, which makes the unit not ready and events of an earlier ad void.
 */
#include "ads/admob/AdmobFullscreenAdScript.h"

#include "ads/admob/AdmobRequestCreator.h"
#include "services/config/TargetStore.h"

namespace ads {

AdmobFullscreenAdScript::AdmobFullscreenAdScript(AdsType type, sdk::admob::AdFormat format, std::string scriptName,
                                                 sdk::admob::IAdmobSdk* sdk)
    : BaseAdScript(type), _sdk(sdk), _format(format), _name(std::move(scriptName)) {}

AdmobFullscreenAdScript::~AdmobFullscreenAdScript() {
    if (!_waitForStartLoadCoroutine.IsNull()) StopCor(_waitForStartLoadCoroutine);
}

void AdmobFullscreenAdScript::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                                   const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::TargetStore::StoreId);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    // A unit that stays off has its settings but no executor, player or ad, so it never becomes
    // ready.
    if (!ShouldStart(_mobileStoreConfig)) return;
    SetScriptName(_name);
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    _started = true;
    LoadAd();
    // Runs once the load has been requested, which does not mean that an ad has arrived.
    OnStarted();
}

bool AdmobFullscreenAdScript::IsReadyToShow() const { return _ad && _ad->CanShowAd(); }

void AdmobFullscreenAdScript::LoadAd() {
    ScriptLog("LoadAd");
    if (!_sdk) return;
    // An orientation other than portrait counts as landscape, and the value is passed for every
    // format.
    const auto orientation = _mobileStoreConfig.Admob_appOpenOrientation == services::ScreenOrientation::Portrait
                                 ? sdk::admob::Orientation::Portrait
                                 : sdk::admob::Orientation::Landscape;
    _sdk->Load(
        _format, AdUnitId(), AdmobRequestCreator::Inst().CreateAdRequest(_mobileStoreConfig),
        [this](sdk::admob::FullscreenAdPtr ad, sdk::admob::MaybeAdError error) {
            // The message is read here, on the SDK's thread; the rest waits for the main thread.
            std::string message = error ? error->message : std::string("null");
            CallInMainThread([this, ad = std::move(ad), message] { OnLoaded(ad, message); });
        },
        orientation);
}

void AdmobFullscreenAdScript::OnLoaded(sdk::admob::FullscreenAdPtr ad, const std::string& message) {
    // The missing ad marks the failure, not the text: `message` is "null" whenever the SDK gave no
    // error, also on success.
    if (!ad) {
        LogLoadFail(message);
        DestroyAd();
        RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
        return;
    }
    ScriptLog("OnLoaded");
    _ad = ad;
    // Each event is for this ad only: one that comes after the ad was let go is dropped.
    const sdk::admob::IFullscreenAd* mine = ad.get();
    // Evaluated inside the main-thread task, so an ad destroyed between the SDK's event and that
    // task is caught too.
    auto isMine = [this, mine] { return _ad.get() == mine; };
    sdk::admob::FullscreenEvents events;
    events.opened = [this, isMine] {
        CallInMainThread([this, isMine] {
            if (isMine()) OnOpened();
        });
    };
    events.failedToOpen = [this, isMine](sdk::admob::AdError error) {
        std::string text = error.message;
        CallInMainThread([this, isMine, text] {
            if (isMine()) OnFailedToOpen(text);
        });
    };
    events.closed = [this, isMine] {
        CallInMainThread([this, isMine] {
            if (isMine()) OnClosed();
        });
    };
    ad->SetEvents(std::move(events));
}

void AdmobFullscreenAdScript::OnOpened() {
    ScriptLog("OnOpened");
    // Set by the opened event, not by the call to show, so `IsExecutingNow` is still false in
    // between.
    _isShowing = true;
}

// Leaves `_isShowing` alone; the derived class's end handlers have to clear it.
void AdmobFullscreenAdScript::DestroyAd() {
    if (!_ad) return;
    _ad->ClearEvents();
    _ad->Destroy();
    _ad = nullptr;
}

void AdmobFullscreenAdScript::RequestNewAdAfter(int seconds) {
    DestroyAd();
    if (!_waitForStartLoadCoroutine.IsNull()) return;
    _waitForStartLoadCoroutine = Wait(static_cast<float>(seconds), [this] {
        // Cleared first so that a failure of the coming load can book the next wait.
        _waitForStartLoadCoroutine = {};
        LoadAd();
    });
}

} // namespace ads
