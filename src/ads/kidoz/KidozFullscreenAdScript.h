#pragma once
// What the Kidoz interstitial and reward units share: the SDK's events of the unit's format, to
// which the unit subscribes at Init and from which it unsubscribes at Dispose; the load without
// automatic show, ready once the SDK said so; and the next load after a delay (one pending reload
// wait at most). A no-offers answer ends loading without a retry.
#include "ads/core/BaseAdScript.h"
#include "sdk/kidoz/KidozSdk.h"
#include "services/config/AppConfig.h"

#include <string>
#include <utility>
#include <vector>

namespace ads {

class KidozFullscreenAdScript : public BaseAdScript {
public:
    // The unit's events in the SDK's set.
    struct FormatEvents {
        sdk::kidoz::KidozEvent* ready = nullptr;
        sdk::kidoz::KidozEvent* loadFailed = nullptr;
        sdk::kidoz::KidozEvent* noOffers = nullptr;
        sdk::kidoz::KidozEvent* opened = nullptr;
        sdk::kidoz::KidozEvent* closed = nullptr;
    };

    KidozFullscreenAdScript(AdsType type, std::string scriptName, sdk::kidoz::IKidozSdk* sdk);
    // Unsubscribes; a pending reload must not run against a unit that is gone.
    ~KidozFullscreenAdScript() override;

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override { return _isLoaded; }
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowing; }
    void Dispose() override;

    void LoadAd();
    void RequestNewAdAfter(int seconds);
    [[nodiscard]] bool IsReloadPending() const { return !_waitForStartLoadCoroutine.IsNull(); }

protected:
    [[nodiscard]] virtual FormatEvents Events(sdk::kidoz::KidozEvents& all) const = 0;
    virtual void RequestLoad() = 0;
    // Further events of the unit, subscribed after the common ones.
    virtual void SubscribeMore() {}
    virtual void OnClosed() = 0;
    // Subscribes `handler` to `event`; it runs on the main thread with the event's text.
    void Subscribe(sdk::kidoz::KidozEvent& event, std::function<void(const std::string&)> handler);

    services::MobileStoreConfig _mobileStoreConfig;
    engine::RoutineHandle _waitForStartLoadCoroutine;
    bool _isShowing = false;
    bool _isLoaded = false;
    sdk::kidoz::IKidozSdk* _sdk;

private:
    const std::string _name;
    std::vector<std::pair<sdk::kidoz::KidozEvent*, sdk::kidoz::KidozEvent::Token>> _subscriptions;
};

} // namespace ads
