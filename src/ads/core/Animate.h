#pragma once
// Frame-driven tweens and the easing curve the ad windows use. The common library keeps its own
// (it may not reach up into the application layer).
#include <functional>

#include "engine/core/Routine.h"

namespace ads {

class Animate {
  public:
    // elapsed := 0; then every frame, from the frame after the start: elapsed += real frame time,
    // t := clamp(elapsed / allTime, 0, 1), func(elapsed, t); ends once elapsed >= allTime. So func
    // runs at least once, the last time with t = 1.
    static engine::Routine DoRealTime(float allTime, std::function<void(float elapsed, float t)> func);
};

class Easing {
  public:
    // Back out: overshoots a little past 1 and settles.
    [[nodiscard]] static float BackOut(float k);
};

} // namespace ads
