// The shared services on a running headless engine: main-thread hand-over, focus event, reachability.
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/testing/FakeReachability.h"
#include "services/shared/ApplicationEventService.h"
#include "services/shared/ISignalService.h"
#include "services/shared/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace services;

namespace {

class SharedServicesTest : public enginetest::EngineTest {
protected:
    MainThreadDispatcher& StartDispatcher() {
        StartEngine();
        auto* o = engine::Object::Create("Dispatcher");
        return *o->AddComponent<MainThreadDispatcher>();
    }
};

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
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                d.ExecuteInMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) offMain = true;
                    seen[t].push_back(i);
                });
        });
    }
    // Frames drain while the workers are still posting.
    while (ready.load() < kThreads) std::this_thread::yield();
    for (int f = 0; f < 5; ++f) Frames(1);
    for (auto& w : workers) w.join();
    Frames(1);
    EXPECT_FALSE(offMain.load());
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(SharedServicesTest, AnActionQueuedWhileDrainingRunsNextFrame) {
    MainThreadDispatcher& d = StartDispatcher();
    int runs = 0;
    std::function<void()> again = [&] {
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
    engine::DestroyImmediate(d.GetObject());
    Frames(1);
    EXPECT_FALSE(ran);
}

TEST_F(SharedServicesTest, FocusChangesRaiseOnAppFocus) {
    auto window = std::make_unique<engine::HeadlessWindow>(engine::Vec2i{540, 960});
    engine::HeadlessWindow* win = window.get();
    engine::Platform p;
    p.window = std::move(window);
    StartEngine(std::move(p));

    std::vector<bool> got;
    const int id = ApplicationEventService::OnAppFocus.Subscribe([&](bool hasFocus) { got.push_back(hasFocus); });
    // Without the service nothing is raised.
    win->Inject({engine::RawEvent::Type::FocusLost});
    Frames(1);
    EXPECT_TRUE(got.empty());

    auto* o = engine::Object::Create("Events");
    o->AddComponent<ApplicationEventService>();
    win->Inject({engine::RawEvent::Type::FocusLost});
    Frames(1);
    win->Inject({engine::RawEvent::Type::FocusGained});
    Frames(1);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));

    ApplicationEventService::OnAppFocus.Unsubscribe(id);
    win->Inject({engine::RawEvent::Type::FocusLost}); // no subscriber: nothing happens
    Frames(1);
    EXPECT_EQ(got.size(), 2u);

    const int again = ApplicationEventService::OnAppFocus.Subscribe([&](bool hasFocus) { got.push_back(hasFocus); });
    engine::DestroyImmediate(o);
    win->Inject({engine::RawEvent::Type::FocusGained});
    Frames(1);
    EXPECT_EQ(got.size(), 2u);
    ApplicationEventService::OnAppFocus.Unsubscribe(again);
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
    for (auto [state, expected] : cases) {
        r->Set(state);
        EXPECT_EQ(signal.IsSignalExists(), expected);
    }
}

TEST_F(SharedServicesTest, NoReachabilityFacilityMeansNoSignal) {
    StartEngine();
    EXPECT_FALSE(SignalService().IsSignalExists());
}
