#include "shell/presentation/PulseBySin.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <cmath>

namespace app {

BV_REFLECT(PulseBySin) {
    t.Field("start", &PulseBySin::start);
    t.Field("target", &PulseBySin::target);
    t.Field("time", &PulseBySin::time);
    t.Field("useUnscaledTime", &PulseBySin::useUnscaledTime);
    t.Field("a", &PulseBySin::a, engine::CanBeZero | engine::CanBeNegative);
}

void PulseBySin::Update() {
    constexpr float kTurn = 2 * engine::kPi;
    const float dt = useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // Kept within one turn so that the phase keeps its precision however long it runs.
    a = std::fmod(a + dt * time * kTurn, kTurn);
    const float k = engine::Clamp01((std::sin(a) + 1) / 2);
    GetObject()->localScale = start + (target - start) * k;
}

} // namespace app
