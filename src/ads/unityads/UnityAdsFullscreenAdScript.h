#pragma once
// What the Unity Ads interstitial and reward units share: the placement loaded through the SDK,
// ready once the SDK reported it loaded, the show listener's events followed on the main thread,
// and the next load after a delay (one pending reload wait at most). The units differ in what
// they report when the ad ends.
#include "ads/core/BaseAdScript.h"
#include "sdk/unityads/UnityAdsSdk.h"
#include "services/config/AppConfig.h"

#include <string>

namespace ads {

class UnityAdsFullscreenAdScript : public BaseAdScript {
public:
    UnityAdsFullscreenAdScript(AdsType type, std::string scriptName, sdk::unityads::IUnityAdsSdk* sdk);
    // A pending reload must not run against a unit that is gone.
    ~UnityAdsFullscreenAdScript() override;

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override { return _isLoaded; }
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowing; }
    void Dispose() override {}

    void LoadAd();
    void RequestNewAdAfter(int seconds);
    [[nodiscard]] bool IsReloadPending() const { return !_waitForStartLoadCoroutine.IsNull(); }

protected:
    [[nodiscard]] virtual std::string PlacementId() const = 0;
    // The SDK reported the end of the show (main thread); the unit calls its caller back.
    virtual void OnShowFailed() = 0;
    virtual void OnShowCompleted(sdk::unityads::ShowCompletionState state) = 0;
    // Asks the SDK to show the loaded placement (the caller checked it is loaded).
    void ShowPlacement();

    services::MobileStoreConfig _mobileStoreConfig;
    engine::RoutineHandle _waitForStartLoadCoroutine;
    bool _isShowing = false;
    bool _isLoaded = false;

private:
    sdk::unityads::IUnityAdsSdk* _sdk;
    const std::string _name;
};

} // namespace ads
