/*
 * Exercises coroutine routines that a component starts and the world resumes frame by frame. The
 * routines write marks into the trace of their Host, and the tests run frames of known length and
 * read the last mark to see how far a routine has come. Covered are waits in game time and real
 * time, nested routines, conditions, errors, and the ways a routine ends: by its handle, with its
 * object, or during the destruction of another one.
 */
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace routinetest {
class Host : public Component {
    BV_COMPONENT(Host, Component)
public:
    std::vector<std::string> trace;
};
BV_REFLECT(Host) {}
} // namespace routinetest

using routinetest::Host;

class Routines : public enginetest::EngineTest {
protected:
    // Starts the engine as well, so a test calls it once and before anything that needs the world.
    Host* MakeHost() {
        StartEngine();
        return Object::Create("Host")->AddComponent<Host>();
    }
};

// Each mark is written right after a wait ends, so the last mark names the wait that is now
// pending. The arguments are kept in the coroutine's frame, but the Host behind the pointer must
// outlive the routine.
Routine Waits(Host* h, float scaled, float real) {
    h->trace.push_back("start");
    co_await NextFrame();
    h->trace.push_back("frame");
    co_await Seconds(scaled);
    h->trace.push_back("scaled");
    co_await RealSeconds(real);
    h->trace.push_back("real");
}

TEST_F(Routines, StartsAtOnceAndResumesAfterEachWait) {
    Host* h = MakeHost();
    h->StartRoutine(Waits(h, 0.5f, 0.5f));
    EXPECT_EQ(h->trace, (std::vector<std::string>{"start"})) << "runs until its first wait at once";
    // With frames of 0.25 s the first ends NextFrame and begins the 0.5 s wait. The second brings
    // it to 0.25 s, the third to 0.5 s, which ends it. The real-time wait then needs two more
    // frames.
    Frames(1, 0.25f);
    EXPECT_EQ(h->trace.back(), "frame");
    Frames(1, 0.25f);
    EXPECT_EQ(h->trace.back(), "frame");
    Frames(1, 0.25f);
    EXPECT_EQ(h->trace.back(), "scaled") << "0.5 s of game time after the wait began";
    Frames(2, 0.25f);
    EXPECT_EQ(h->trace.back(), "real");
}

TEST_F(Routines, RealTimeWaitsRunWhileGameTimeIsStopped) {
    Host* h = MakeHost();
    Time::SetTimeScale(0);
    h->StartRoutine(Waits(h, 0.1f, 0.5f));
    Frames(10, 0.25f);
    // Ten frames passed, or 2.5 s of real time. NextFrame still ended, as it does not depend on
    // game time.
    EXPECT_EQ(h->trace.back(), "frame") << "scaled wait never ends at time scale 0";
    Time::SetTimeScale(1);
    Frames(1, 0.25f);
    EXPECT_EQ(h->trace.back(), "scaled");
    Time::SetTimeScale(0);
    Frames(2, 0.25f);
    EXPECT_EQ(h->trace.back(), "real") << "real time goes on at time scale 0";
    // The scale is set through a static call and not through the fixture, so it is put back to 1
    // here.
    Time::SetTimeScale(1);
}

Routine Child(Host* h) {
    h->trace.push_back("child-start");
    co_await NextFrame();
    h->trace.push_back("child-end");
}
// The flag is read through a pointer on later frames, so the variable must live as long as the
// routine waits.
Routine Parent(Host* h, bool* flag) {
    co_await Child(h);
    h->trace.push_back("parent-after-child");
    co_await Until([flag] { return *flag; });
    h->trace.push_back("until");
    throw std::runtime_error("boom");
}

TEST_F(Routines, AwaitsNestedRoutinesAndConditionsAndLogsErrors) {
    Host* h = MakeHost();
    bool flag = false;
    enginetest::LogCapture log;
    auto handle = h->StartRoutine(Parent(h, &flag));
    // Awaiting the child runs it up to its own first wait within the same StartRoutine call.
    EXPECT_EQ(h->trace, (std::vector<std::string>{"child-start"}));
    Frames(1);
    EXPECT_EQ(h->trace.back(), "parent-after-child");
    Frames(3);
    EXPECT_EQ(h->trace.back(), "parent-after-child");
    flag = true;
    Frames(1);
    EXPECT_EQ(h->trace.back(), "until");
    EXPECT_TRUE(log.HasError("boom"));
    // A thrown error ends only the routine: it is logged, and the frame goes on.
    EXPECT_FALSE(World().Routines().IsRunning(handle));
}

Routine Forever(Host* h) {
    for (;;) {
        h->trace.push_back("tick");
        co_await NextFrame();
    }
}

TEST_F(Routines, StopWithTheComponentsObjectOrByHandle) {
    Host* h = MakeHost();
    auto a = h->StartRoutine(Forever(h));
    Frames(2);
    const size_t ticks = h->trace.size();
    h->GetObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(h->trace.size(), ticks) << "deactivating the object stops its routines";
    EXPECT_FALSE(World().Routines().IsRunning(a));
    h->GetObject()->SetActive(true);
    auto b = h->StartRoutine(Forever(h));
    h->StopRoutine(b);
    Frames(2);
    // Only the first tick of b is new, written when it started. Activating the object again did
    // not bring a back.
    EXPECT_EQ(h->trace.size(), ticks + 1);
    Destroy(h->GetObject());
    Frames(1);
    EXPECT_EQ(World().Routines().Count(), 0u);
}

namespace {
// Stops a routine when it is destroyed, as an adapter released by a routine's last reference does.
struct StopsWhenDestroyed {
    Host* host;
    RoutineHandle other;
    ~StopsWhenDestroyed() { host->StopRoutine(other); }
};

// The body never uses the argument; its place in the coroutine's frame keeps the object alive
// until that frame is destroyed.
Routine HoldsUntilStopped(std::shared_ptr<StopsWhenDestroyed> held) {
    for (;;) co_await NextFrame();
}
} // namespace

// Destroying a stopped routine's frame may stop another routine (and so collect again) while the
// first collection is still going: each frame is destroyed once and the list stays whole.
TEST_F(Routines, AFrameWhoseDestructionStopsAnotherRoutineIsCollectedOnce) {
    Host* h = MakeHost();
    std::vector<RoutineHandle> others;
    for (int i = 0; i < 8; ++i) others.push_back(h->StartRoutine(Forever(h)));
    std::vector<RoutineHandle> holders;
    for (int i = 0; i < 8; ++i) {
        auto held = std::make_shared<StopsWhenDestroyed>(StopsWhenDestroyed{h, others[static_cast<size_t>(i)]});
        // The pointer is moved, so the coroutine's frame is left as its only owner.
        holders.push_back(h->StartRoutine(HoldsUntilStopped(std::move(held))));
    }
    Frames(1);
    for (auto handle : holders) h->StopRoutine(handle);
    Frames(1);
    for (auto handle : others) EXPECT_FALSE(World().Routines().IsRunning(handle));
    EXPECT_EQ(World().Routines().Count(), 0u);
    // All at once, as when the routines' component goes.
    for (int i = 0; i < 8; ++i) {
        const auto other = h->StartRoutine(Forever(h));
        h->StartRoutine(HoldsUntilStopped(std::make_shared<StopsWhenDestroyed>(StopsWhenDestroyed{h, other})));
    }
    Frames(1);
    Destroy(h->GetObject());
    Frames(1);
    EXPECT_EQ(World().Routines().Count(), 0u);
}
