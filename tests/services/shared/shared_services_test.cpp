// The shared services on a running headless engine: main-thread hand-over, focus event, reachability.
#include "engine/core/Lifetime.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/testing/FakeReachability.h"
#include "services/shared/ApplicationEventService.h"
#include "services/shared/ISignalService.h"
#include "services/shared/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace services;

namespace {

class SharedServicesTest : public enginetest::EngineTest {
protected:
    // The engine is started first, then the dispatcher is made on it. The fixture owns the
    // dispatcher, so a test can destroy it early or keep it past the engine.
    MainThreadDispatcher& StartDispatcher() {
        StartEngine();
        dispatcher = std::make_unique<MainThreadDispatcher>();
        return *dispatcher;
    }
    void TearDown() override {
        // The dispatcher goes before the base class tears down; a second reset after a test did it
        // already does nothing.
        dispatcher.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<MainThreadDispatcher> dispatcher;
};

// A scene object whose worker thread calls back through the executor, as an ad service's adapters
// are called back by their SDKs. The worker is stopped when the object goes (the SDK's join point),
// and posts one last callback on its way out, so one is always queued when the object is gone.
class CalledBackObject : public engine::Component {
    BV_COMPONENT(CalledBackObject, engine::Component)
public:
    void StartWorker(IMainThreadExecutor& executor, std::function<void()> onCallback) {
        // Set before the thread starts, so the worker cannot post a callback that finds it unset.
        _onCallback = std::move(onCallback);
        _worker = std::thread([this, &executor] {
            while (!_stop.load()) {
                // Bind ties the callback to _life, so one still queued when the object is
                // destroyed is dropped instead of reaching a dead this.
                executor.ExecuteInMainThread(_life.Bind([this] { Delivered(); }));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            executor.ExecuteInMainThread(_life.Bind([this] { Delivered(); }));
        });
    }
    void OnDestroy() override {
        // The flag must be set before the join, or the worker would loop on and the join would not
        // return. Once joined, no thread uses the object's members any more.
        _stop = true;
        // The thread is not joinable if StartWorker was not called, and joining it then would
        // throw.
        if (_worker.joinable()) _worker.join();
    }
    int delivered = 0;

private:
    // Runs on the main thread as the dispatcher drains, so delivered and the test's counters need
    // no locking.
    void Delivered() {
        ++delivered; // a use after free if a late callback ran
        _onCallback();
    }
    std::function<void()> _onCallback;
    // Atomic because the main thread writes it while the worker reads it.
    std::atomic<bool> _stop{false};
    std::thread _worker;
    // Declared last, so it is destroyed first, before the members that Delivered uses.
    engine::Lifetime _life;
};
BV_REFLECT(CalledBackObject) {}

} // namespace

TEST_F(SharedServicesTest, ActionsRunAtTheEndOfTheFrameOldestFirst) {
    MainThreadDispatcher& d = StartDispatcher();
    IMainThreadExecutor& executor = d;
    std::vector<int> ran;
    for (int i = 0; i < 50; ++i) executor.ExecuteInMainThread([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty()); // later, not now
    Frames(1);
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(d.Pending(), 0u);
}

TEST_F(SharedServicesTest, ActionsFromManyThreadsAllRunInTheOrderEachThreadGaveThem) {
    MainThreadDispatcher& d = StartDispatcher();
    constexpr int kThreads = 4, kEach = 2000;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads); // touched on the main thread only
    std::atomic<bool> offMain{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // Each worker counts itself and waits for all four, so the posting really overlaps
            // instead of running thread after thread.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                d.ExecuteInMainThread([&, t, i] {
                    // The flag is atomic because a failure here would mean that other threads
                    // write it.
                    if (std::this_thread::get_id() != mainThread) offMain = true;
                    seen[t].push_back(i);
                });
        });
    }
    // Frames drain while the workers are still posting.
    while (ready.load() < kThreads) std::this_thread::yield();
    for (int f = 0; f < 5; ++f) Frames(1);
    for (auto& w : workers) w.join();
    // With the workers joined nothing more is posted, so this frame takes whatever the five before
    // it left.
    Frames(1);
    EXPECT_FALSE(offMain.load());
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        // Only the order within one thread is promised; how the four threads interleave is left
        // open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(SharedServicesTest, AnActionQueuedWhileDrainingRunsNextFrame) {
    MainThreadDispatcher& d = StartDispatcher();
    int runs = 0;
    std::function<void()> again = [&] {
        // Each run posts the next, so one frame gives 1 run, two more give 3, and one action is
        // still queued at the end.
        ++runs;
        d.ExecuteInMainThread(again); // would hold the frame forever if drained in the same pass
    };
    d.ExecuteInMainThread(again);
    Frames(1);
    EXPECT_EQ(runs, 1);
    Frames(2);
    EXPECT_EQ(runs, 3);
}

TEST_F(SharedServicesTest, AFailingActionIsLoggedAndTheRestStillRun) {
    MainThreadDispatcher& d = StartDispatcher();
    enginetest::LogCapture log;
    bool after = false;
    // Posted first, so the flag set by the second action shows that draining went on after the
    // exception.
    d.ExecuteInMainThread([] { throw std::runtime_error("boom"); });
    d.ExecuteInMainThread([&] { after = true; });
    Frames(1);
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.HasError("MainThreadDispatcher - an action failed: boom"));
}

TEST_F(SharedServicesTest, ADestroyedDispatcherRunsNothingMore) {
    MainThreadDispatcher& d = StartDispatcher();
    bool ran = false;
    d.ExecuteInMainThread([&] { ran = true; });
    // From here d refers to a destroyed object, so only ran is checked.
    dispatcher.reset();
    Frames(1);
    EXPECT_FALSE(ran);
}

TEST_F(SharedServicesTest, ACallbackFromAWorkerForAnObjectGoneWithItsSceneIsDropped) {
    MainThreadDispatcher& d = StartDispatcher();
    int runs = 0, ranAfterGone = 0;
    bool gone = false;
    auto* object = engine::Object::Create("CalledBack")->AddComponent<CalledBackObject>();
    object->StartWorker(d, [&] {
        ++runs;
        if (gone) ++ranAfterGone;
    });
    // Waits for 20 callbacks, but gives up after 5000 frames so that a broken hand-over fails the
    // test instead of hanging it.
    for (int f = 0; f < 5000 && runs < 20; ++f) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(runs, 20) << "the worker's callbacks arrive while the scene lives";
    // Replacing the scene destroys the object, whose OnDestroy joins the worker. The last callback
    // is therefore already posted when this returns, and no further one can follow.
    World().SetActiveScene(std::make_unique<engine::Scene>("Next")); // the object goes with its scene
    gone = true;
    EXPECT_GE(d.Pending(), 1u) << "the worker's last callback waits";
    Frames(2);
    // The waiting callback was taken off the queue, yet its body did not run, because the object's
    // lifetime had ended.
    EXPECT_EQ(ranAfterGone, 0);
    EXPECT_EQ(d.Pending(), 0u);
}

TEST_F(SharedServicesTest, PostingWhileTheEngineGoesDropsTheLateActionsSafely) {
    MainThreadDispatcher& d = StartDispatcher(); // kept past the engine, as a late caller would
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int runs = 0, ranAfterGone = 0;
    bool gone = false;
    // The thread uses d and these locals by reference, so it has to be joined before the test
    // returns.
    std::thread worker([&] {
        while (!stop.load()) {
            d.ExecuteInMainThread([&] {
                ++runs;
                if (gone) ++ranAfterGone;
            });
            posted.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    while (posted.load() < 20) std::this_thread::yield();
    // At least 20 posts have been made by now, so these frames have actions to run and runs ends
    // above 0.
    Frames(2);
    engineInstance.reset(); // while the worker keeps posting
    gone = true;
    // Waiting for 20 posts beyond this count makes sure that some arrive after the engine is gone,
    // not just before.
    const int atEnd = posted.load();
    while (posted.load() < atEnd + 20) std::this_thread::yield(); // these find the queue closed
    stop = true;
    worker.join();
    EXPECT_GT(runs, 0);
    EXPECT_EQ(ranAfterGone, 0);
    // Late posts are dropped at once rather than kept in a queue that no frame will drain.
    EXPECT_EQ(d.Pending(), 0u);
}

TEST_F(SharedServicesTest, FocusChangesRaiseOnAppFocus) {
    auto window = std::make_unique<engine::HeadlessWindow>(engine::Vec2i{540, 960});
    // Ownership moves into the platform and then the engine, so this pointer for injecting events
    // holds only while the engine lives.
    engine::HeadlessWindow* win = window.get();
    engine::Platform p;
    p.window = std::move(window);
    StartEngine(std::move(p));

    std::vector<bool> got;
    engine::Subscription subscription =
        ApplicationEventService::OnAppFocus.Subscribe([&](bool hasFocus) { got.push_back(hasFocus); });
    // Without the service nothing is raised.
    win->Inject({engine::RawEvent::Type::FocusLost});
    Frames(1);
    // That frame used up the event, so the service added below does not report it late and the
    // list holds exactly two entries.
    EXPECT_TRUE(got.empty());

    auto* o = engine::Object::Create("Events");
    o->AddComponent<ApplicationEventService>();
    win->Inject({engine::RawEvent::Type::FocusLost});
    Frames(1);
    win->Inject({engine::RawEvent::Type::FocusGained});
    Frames(1);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));

    subscription.Reset();
    win->Inject({engine::RawEvent::Type::FocusLost}); // no subscriber: nothing happens
    Frames(1);
    EXPECT_EQ(got.size(), 2u);

    subscription = ApplicationEventService::OnAppFocus.Subscribe([&](bool hasFocus) { got.push_back(hasFocus); });
    // The reverse of the case above: a subscriber is listening but the service that raises the
    // event is gone, so the count stays at 2.
    engine::DestroyImmediate(o);
    win->Inject({engine::RawEvent::Type::FocusGained});
    Frames(1);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(SharedServicesTest, SignalFollowsTheDeviceReachability) {
    auto reach = std::make_unique<engine::FakeReachability>();
    engine::FakeReachability* r = reach.get();
    engine::Platform p;
    p.reachability = std::move(reach);
    StartEngine(std::move(p));
    SignalService signal;
    const std::pair<engine::NetworkReachability, bool> cases[] = {
        {engine::NetworkReachability::NotReachable, false}, // airplane mode
        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, true},
    };
    // The same SignalService is asked after each change, so an answer remembered from an earlier
    // state would fail.
    for (auto [state, expected] : cases) {
        r->Set(state);
        EXPECT_EQ(signal.IsSignalExists(), expected);
    }
}

TEST_F(SharedServicesTest, NoReachabilityFacilityMeansNoSignal) {
    StartEngine();
    // The engine is started without a reachability facility, and the service must answer false
    // rather than fail.
    EXPECT_FALSE(SignalService().IsSignalExists());
}
