#pragma once
// Pulses its object's local scale between two scales along a sine: `time` pulses per second,
// starting at phase `a` (radians; 3π/2 starts at `start`, π/2 at `target`).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace app {

class PulseBySin : public engine::Component {
    BV_COMPONENT(PulseBySin, engine::Component)
public:
    engine::Vec3 start;
    engine::Vec3 target;
    float time = 0;
    bool useUnscaledTime = true; // keeps pulsing while the game is paused
    float a = 0;

    void Update() override;
};

} // namespace app
