#pragma once
// Waiters of the Admob adapter: each checks its condition at once and then every `_timeDelay`
// seconds of real time while it holds, and calls its finish action when it no longer does. One
// wait at a time per waiter: a second Wait while one runs is dropped with its action.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>

namespace engine {
class Component;
}

namespace services {
class ISignalService;
}

namespace sdk::consent {
class IConsentPlatform;
}

namespace ads {

class AWaitFor {
public:
    AWaitFor(std::function<bool()> isNeedWait, float timeDelay)
        : _isNeedWait(std::move(isNeedWait)), _timeDelay(timeDelay) {}
    virtual ~AWaitFor();

    // When the condition does not hold at once, `onFinish` runs before Wait returns.
    void Wait(engine::Component& runner, std::function<void()> onFinish);
    [[nodiscard]] bool IsWaiting() const { return !_cor_wait.IsNull(); }
    // Ends a running wait without its action.
    void Stop();

private:
    engine::Routine CorWait(std::function<void()> onFinish);

    engine::RoutineHandle _cor_wait;
    engine::Ref<engine::Component> _runner;
    std::function<bool()> _isNeedWait;
    float _timeDelay;
};

// Waits while the device reports no network.
class WaitForInternetReachability final : public AWaitFor {
public:
    // Asked on every check; null counts as offline.
    explicit WaitForInternetReachability(std::function<const services::ISignalService*()> signal);
};

// Waits while the consent platform answers that ads may not be requested yet.
class WaitForCanRequestAds final : public AWaitFor {
public:
    // Asked on every check; null: ads may never be requested (no platform to ask).
    explicit WaitForCanRequestAds(std::function<const sdk::consent::IConsentPlatform*()> platform);
};

} // namespace ads
