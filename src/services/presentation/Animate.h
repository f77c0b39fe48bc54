#pragma once
// Frame-driven timers for animations: the routine calls `func(elapsed, t)` every frame, starting one
// frame after it starts, with t = elapsed / allTime clamped to [0, 1], and ends after the call whose
// elapsed time reached allTime (so the last call has t = 1). The caller runs the routine, usually
// with its component's StartRoutine.
#include "engine/core/Routine.h"

#include <functional>

namespace services {

class Animate {
public:
    using Step = std::function<void(float elapsed, float t)>;

    // Game time: pauses with a time scale of 0.
    [[nodiscard]] static engine::Routine DoScaledTime(float allTime, Step func);
    // Real time, whatever the time scale (screens shown over a paused game).
    [[nodiscard]] static engine::Routine DoRealTime(float allTime, Step func);
};

} // namespace services
