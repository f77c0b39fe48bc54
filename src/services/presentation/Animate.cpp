#include "services/presentation/Animate.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace services {

namespace {

engine::Routine Run(float allTime, Animate::Step func, bool realTime) {
    float elapsed = 0;
    for (;;) {
        co_await engine::NextFrame();
        elapsed += realTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
        // A zero or negative duration is over at once (0 / 0 would hand out NaN).
        const float t = allTime > 0 ? std::clamp(elapsed / allTime, 0.f, 1.f) : 1.f;
        if (func) func(elapsed, t);
        if (elapsed >= allTime) co_return;
    }
}

} // namespace

engine::Routine Animate::DoScaledTime(float allTime, Step func) { return Run(allTime, std::move(func), false); }
engine::Routine Animate::DoRealTime(float allTime, Step func) { return Run(allTime, std::move(func), true); }

} // namespace services
