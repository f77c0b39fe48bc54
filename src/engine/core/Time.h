#pragma once
// Frame time. The frame loop advances it with the frame's real duration (or a fixed step in tests
// and headless runs); game time is scaled by the time scale, real time is not.
#include <cstdint>

namespace engine {

class Time {
public:
    [[nodiscard]] static float DeltaTime();         // scaled seconds of the last frame
    [[nodiscard]] static float UnscaledDeltaTime(); // real seconds of the last frame
    [[nodiscard]] static float TimeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static double TimeSinceStart(); // scaled seconds since start
    [[nodiscard]] static double UnscaledTime();   // real seconds since start
    [[nodiscard]] static uint64_t FrameCount();

    // For the frame loop.
    static void Advance(float realDelta);
    static void Reset();
};

} // namespace engine
