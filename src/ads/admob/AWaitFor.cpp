/*
 * Polls a condition from a routine on the caller's component and runs the finish action once the
 * condition clears. The routine handle doubles as the running flag: Wait sets it, and either Stop
 * or the routine's end empties it.
 */
#include "ads/admob/AWaitFor.h"

#include "engine/core/Component.h"
#include "sdk/consent/ConsentPlatform.h"
#include "services/shared/ISignalService.h"

namespace ads {

namespace {
constexpr float kPollSeconds = 0.5f;
}

// The routine reads members of this object, so it must not outlive it.
AWaitFor::~AWaitFor() { Stop(); }

void AWaitFor::Wait(engine::Component& runner, std::function<void()> onFinish) {
    if (!_cor_wait.IsNull()) return;
    if (!_isNeedWait()) {
        if (onFinish) onFinish();
        return;
    }
    _runner = &runner;
    _cor_wait = runner.StartRoutine(CorWait(std::move(onFinish)));
}

void AWaitFor::Stop() {
    if (_cor_wait.IsNull()) return;
    if (auto* runner = _runner.Get()) runner->StopRoutine(_cor_wait);
    _cor_wait = {};
}

engine::Routine AWaitFor::CorWait(std::function<void()> onFinish) {
    while (_isNeedWait()) co_await engine::RealSeconds(_timeDelay);
    // Emptied before the action runs, so that the action can call Wait again on this waiter.
    _cor_wait = {};
    if (onFinish) onFinish();
}

WaitForInternetReachability::WaitForInternetReachability(std::function<const services::ISignalService*()> signal)
    : AWaitFor(
          [signal = std::move(signal)] {
              const services::ISignalService* s = signal ? signal() : nullptr;
              // With no service to ask, the wait goes on, and a later check may find one.
              return !s || !s->IsSignalExists();
          },
          kPollSeconds) {}

WaitForCanRequestAds::WaitForCanRequestAds(std::function<const sdk::consent::IConsentPlatform*()> platform)
    : AWaitFor(
          [platform = std::move(platform)] {
              const sdk::consent::IConsentPlatform* p = platform ? platform() : nullptr;
              return !p || !p->CanRequestAds();
          },
          kPollSeconds) {}

} // namespace ads
