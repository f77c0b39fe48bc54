#pragma once
// What the four full-screen Admob units share: one ad loaded at a time through the SDK, ready when
// the SDK says it can be shown, its opened / failed / closed events followed on the main thread,
// and the next load after a delay (one pending reload wait at most). The units differ in how they
// show and what they report when the ad ends.
#include "ads/core/BaseAdScript.h"
#include "ads/core/IAdsImplementation.h"
#include "engine/core/Log.h"
#include "sdk/admob/AdmobSdk.h"
#include "services/config/AppConfig.h"

#include <string>

namespace ads {

class AdmobFullscreenAdScript : public BaseAdScript {
public:
    AdmobFullscreenAdScript(AdsType type, sdk::admob::AdFormat format, std::string scriptName,
                            sdk::admob::IAdmobSdk* sdk);
    // A pending reload must not run against a unit that is gone.
    ~AdmobFullscreenAdScript() override;

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override;
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowing; }
    void Dispose() override {}

    void LoadAd();
    void DestroyAd();
    void RequestNewAdAfter(int seconds);

    [[nodiscard]] bool IsStarted() const { return _started; }
    [[nodiscard]] bool IsReloadPending() const { return !_waitForStartLoadCoroutine.IsNull(); }

protected:
    [[nodiscard]] virtual std::string AdUnitId() const = 0;
    virtual void OnOpened();
    virtual void OnFailedToOpen(const std::string& message) = 0;
    virtual void OnClosed() = 0;
    virtual void LogLoadFail(const std::string& message) {
        ScriptLog("OnLoadFail: " + engine::Log::Quote(message, '\''));
    }
    // Whether `Init` starts the unit (the app-open unit may stay off).
    [[nodiscard]] virtual bool ShouldStart(const services::MobileStoreConfig&) const { return true; }
    virtual void OnStarted() {}

    services::MobileStoreConfig _mobileStoreConfig;
    sdk::admob::FullscreenAdPtr _ad;
    engine::RoutineHandle _waitForStartLoadCoroutine;
    bool _isShowing = false;
    sdk::admob::IAdmobSdk* _sdk;
    bool _started = false;

private:
    void OnLoaded(sdk::admob::FullscreenAdPtr ad, const std::string& error);

    const sdk::admob::AdFormat _format;
    const std::string _name;
};

} // namespace ads
