/*
 * Runs a callback each frame on unscaled time until a duration has passed, and supplies an easing
 * curve that overshoots.
 */
#include "ads/core/Animate.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ads {

engine::Routine Animate::DoRealTime(float allTime, std::function<void(float, float)> func) {
    float elapsed = 0;
    do {
        co_await engine::NextFrame();
        elapsed += engine::Time::UnscaledDeltaTime();
        const float t = allTime > 0 ? std::clamp(elapsed / allTime, 0.f, 1.f) : 1.f;
        if (func) func(elapsed, t);
    } while (elapsed < allTime);
}

float Easing::BackOut(float k) {
    constexpr float s = 1.70158f;
    // k now runs from -1 to 0; an input of 0.5 gives about 1.09.
    k -= 1;
    return k * k * ((s + 1) * k + s) + 1;
}

} // namespace ads
