/*
 * Runs the cycle of a fullscreen ad: load, show, wait, load again. Init starts the first load; a
 * failed load, a failed show and a completed show each lead to RequestNewAdAfter, whose wait ends
 * in LoadAd. The SDK's callbacks change the flags and the wait handle only inside
 * CallInMainThread. The derived unit supplies the placement id and is told how the show ended.
 */
#include "ads/unityads/UnityAdsFullscreenAdScript.h"

#include "engine/core/Log.h"
#include "services/config/TargetStore.h"

namespace ads {

namespace {
std::string Failure(const std::string& placementId, const char* error, const std::string& message) {
    return engine::Log::Quote(placementId + " - " + error + " - " + message, '\'');
}
} // namespace

UnityAdsFullscreenAdScript::UnityAdsFullscreenAdScript(AdsType type, std::string scriptName,
                                                       sdk::unityads::IUnityAdsSdk* sdk)
    : BaseAdScript(type), _sdk(sdk), _name(std::move(scriptName)) {}

UnityAdsFullscreenAdScript::~UnityAdsFullscreenAdScript() {
    if (!_waitForStartLoadCoroutine.IsNull()) StopCor(_waitForStartLoadCoroutine);
}

void UnityAdsFullscreenAdScript::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                                      const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::StoreId::STORE_GOOGLEPLAY);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    SetScriptName(_name);
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    // Comes last, since the load's callbacks use the executor and the delays set above.
    LoadAd();
}

void UnityAdsFullscreenAdScript::LoadAd() {
    if (_isLoaded) return;
    ScriptLog("LoadAd");
    if (!_sdk) return;
    sdk::unityads::LoadListener listener;
    listener.loaded = [this](std::string) {
        CallInMainThread([this] {
            ScriptLog("OnLoaded");
            _isLoaded = true;
        });
    };
    listener.failed = [this](std::string placementId, sdk::unityads::LoadError error, std::string message) {
        // The text is put together before posting, so the task carries its own copy of what the
        // SDK passed in.
        CallInMainThread([this, text = Failure(placementId, sdk::unityads::LoadErrorName(error), message)] {
            ScriptLog("OnLoadFail: " + text);
            // There is no limit on attempts: each failed load asks for the next one after the
            // error delay.
            RequestNewAdAfter(_mobileStoreConfig.UnityAds_waitLoadAfterErrorSeconds);
        });
    };
    _sdk->Load(PlacementId(), std::move(listener));
}

void UnityAdsFullscreenAdScript::ShowPlacement() {
    ScriptLog("Show");
    // A loaded ad serves one show; the unit is ready again only after the next loaded event.
    _isLoaded = false;
    if (!_sdk) return;
    sdk::unityads::ShowListener listener;
    listener.started = [this](std::string) {
        CallInMainThread([this] {
            ScriptLog("OnOpened");
            _isShowing = true;
        });
    };
    listener.clicked = [](std::string) {};
    listener.failed = [this](std::string placementId, sdk::unityads::ShowError error, std::string message) {
        CallInMainThread([this, text = Failure(placementId, sdk::unityads::ShowErrorName(error), message)] {
            ScriptLog("OnFailedToOpen: " + text);
            _isShowing = false;
            OnShowFailed();
            RequestNewAdAfter(_mobileStoreConfig.UnityAds_waitLoadAfterErrorSeconds);
        });
    };
    listener.completed = [this](std::string, sdk::unityads::ShowCompletionState state) {
        CallInMainThread([this, state] {
            // The unit clears _isShowing itself here, while the failure branch above clears it
            // before calling the unit.
            OnShowCompleted(state);
            RequestNewAdAfter(_mobileStoreConfig.UnityAds_waitLoadAfterNormalSeconds);
        });
    };
    _sdk->Show(PlacementId(), std::move(listener));
}

void UnityAdsFullscreenAdScript::RequestNewAdAfter(int seconds) {
    // The first request wins: while a 30-second wait is pending, a request for 5 seconds is
    // dropped together with its delay.
    if (!_waitForStartLoadCoroutine.IsNull()) return;
    _waitForStartLoadCoroutine = Wait(static_cast<float>(seconds), [this] {
        // Cleared before the load, or a failure of that load could not plan the next wait.
        _waitForStartLoadCoroutine = {};
        LoadAd();
    });
}

} // namespace ads
