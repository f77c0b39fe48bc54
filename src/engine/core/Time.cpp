/*
 * Holds one process-wide clock that each Advance moves by a frame, keeping scaled game time beside
 * real time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double time = 0, unscaled = 0;
    uint64_t frame = 0;
};
TimeState g_time;
} // namespace

float Time::DeltaTime() { return g_time.delta; }
float Time::UnscaledDeltaTime() { return g_time.unscaledDelta; }
float Time::TimeScale() { return g_time.scale; }
// A new scale shows in DeltaTime from the next Advance on.
void Time::SetTimeScale(float scale) { g_time.scale = std::max(0.f, scale); }
double Time::TimeSinceStart() { return g_time.time; }
double Time::UnscaledTime() { return g_time.unscaled; }
uint64_t Time::FrameCount() { return g_time.frame; }

// At scale 0.5, a real 0.02 s gives a delta of 0.01 s. At scale 0 game time stands still while
// real time and the frame count go on.
void Time::Advance(float realDelta) {
    realDelta = std::max(0.f, realDelta);
    g_time.unscaledDelta = realDelta;
    g_time.delta = realDelta * g_time.scale;
    g_time.unscaled += realDelta;
    g_time.time += g_time.delta;
    ++g_time.frame;
}

void Time::Reset() { g_time = TimeState{}; }

} // namespace engine
