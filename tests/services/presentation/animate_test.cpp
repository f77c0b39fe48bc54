/*
 * Checks the Animate timers, routines that call a step with the elapsed time and t, the share of
 * the duration that has passed. A test starts a timer on the world's routines, steps frames of
 * 0.25 s by hand, and compares the calls that Record collected. The real-time timer ignores the
 * time scale while the scaled one follows it, so the scale is set before frames are stepped.
 */
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "services/presentation/Animate.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

using services::Animate;

namespace {

struct Call {
    float elapsed, t;
};

class AnimateTimer : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine();
    }
    engine::RoutineHandle Run(engine::Routine r) { return World().Routines().Start(std::move(r), this, "timer"); }
    Animate::Step Record() {
        return [this](float elapsed, float t) { calls.push_back({elapsed, t}); };
    }
    [[nodiscard]] std::vector<float> Ts() const {
        std::vector<float> out;
        for (const auto& c : calls) out.push_back(c.t);
        return out;
    }
    std::vector<Call> calls;
};

struct TimerCase {
    const char* name;
    bool realTime;
    float timeScale;
    std::vector<float> expectedT; // one entry per frame of 0.25 s
};

TEST_F(AnimateTimer, CallsEveryFrameUntilTheTimeIsUp) {
    const TimerCase cases[] = {
        {"real time at 4 fps", true, 1, {0.25f, 0.5f, 0.75f, 1}},
        {"real time ignores a paused game", true, 0, {0.25f, 0.5f, 0.75f, 1}},
        {"game time at half speed", false, 0.5f, {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        engine::Time::SetTimeScale(c.timeScale);
        auto timer = c.realTime ? Animate::DoRealTime(1.0f, Record()) : Animate::DoScaledTime(1.0f, Record());
        const auto handle = Run(std::move(timer));
        EXPECT_TRUE(calls.empty()) << "the first call comes one frame after the start";
        // Three frames more than needed, so a call after the end would lengthen the list. At half
        // speed a frame adds 0.125, so the 8 expected calls get 11 frames.
        Frames(static_cast<int>(c.expectedT.size()) + 3, 0.25f);
        EXPECT_EQ(Ts(), c.expectedT) << "last call at t = 1, then it stops";
        EXPECT_FLOAT_EQ(calls.back().elapsed, 1.0f);
        EXPECT_FALSE(World().Routines().IsRunning(handle));
    }
}

TEST_F(AnimateTimer, GameTimeWaitsWhileThePauseLasts) {
    engine::Time::SetTimeScale(0);
    const auto handle = Run(Animate::DoScaledTime(0.5f, Record()));
    Frames(4, 0.25f);
    EXPECT_EQ(Ts(), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_TRUE(World().Routines().IsRunning(handle));
    engine::Time::SetTimeScale(1);
    Frames(4, 0.25f);
    // Paused frames still call the step, with t at 0. Afterwards each frame adds 0.25 / 0.5 = 0.5,
    // so two calls finish it and the last two frames add none.
    EXPECT_EQ(Ts(), (std::vector<float>{0, 0, 0, 0, 0.5f, 1}));
    EXPECT_FALSE(World().Routines().IsRunning(handle));
}

TEST_F(AnimateTimer, ZeroDurationEndsAfterOneCallAtTheEnd) {
    engine::Time::SetTimeScale(0);
    Run(Animate::DoScaledTime(0, Record()));
    Frames(3, 0.25f);
    EXPECT_EQ(Ts(), (std::vector<float>{1})) << "no NaN from 0 / 0";
}

} // namespace
