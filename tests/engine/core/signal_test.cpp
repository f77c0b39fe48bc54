// Signals and their subscriptions: order, changes while raising, and subscriptions that end on
// their own, are moved, or outlive their signal; the engine's window signals.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Signal;
using engine::Subscription;

TEST(Signal, RaisesInSubscriptionOrderUntilASubscriptionEnds) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> got;
    signal.Raise(1, "nobody listens"); // nothing happens
    // The returned Subscription keeps the handler alive in the signal, so it has to be held in a
    // variable for as long as calls are wanted.
    Subscription a = signal.Subscribe([&](int n, const std::string& s) { got.push_back("a" + std::to_string(n) + s); });
    Subscription b = signal.Subscribe([&](int n, const std::string& s) { got.push_back("b" + std::to_string(n) + s); });
    EXPECT_EQ(signal.Count(), 2u);
    signal.Raise(1, "x");
    a.Reset();
    EXPECT_FALSE(a.Active());
    EXPECT_TRUE(b.Active());
    signal.Raise(2, "y");
    {
        // This one ends with the block, so it hears raise 3 but not raise 4, and the count is back
        // to one at the end.
        Subscription scoped = signal.Subscribe([&](int, const std::string&) { got.push_back("scoped"); });
        signal.Raise(3, "z");
    }
    signal.Raise(4, "w");
    EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x", "b2y", "b3z", "scoped", "b4w"}));
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(Signal, ChangesDuringARaiseFollowTheSnapshotRule) {
    struct Case {
        const char* name;
        // What the first handler does to the others (indices 1, 2) and to itself (0).
        std::function<void(std::vector<Subscription>&, Signal<>&, std::vector<int>&)> first;
        // The indices of the handlers called, in order, by each of the two raises.
        std::vector<int> firstRaise, secondRaise;
    };
    const Case cases[] = {
        {"ending a later handler skips it at once", [](auto& subs, auto&, auto&) { subs[2].Reset(); }, {0, 1}, {0, 1}},
        {"ending itself is safe and only stops later raises",
         [](auto& subs, auto&, auto&) { subs[0].Reset(); },
         {0, 1, 2},
         {1, 2}},
        {"a handler subscribed meanwhile waits for the next raise",
         [](auto& subs, auto& signal, auto& got) {
             // The size check lets only the first raise add a handler. The second raise finds four
             // subscriptions, adds none and calls 0, 1, 2 and the new 3.
             if (subs.size() == 3) subs.push_back(signal.Subscribe([&got] { got.push_back(3); }));
         },
         {0, 1, 2},
         {0, 1, 2, 3}},
        {"clearing skips the rest", [](auto&, auto& signal, auto&) { signal.Clear(); }, {0}, {}},
    };
    // Each case gets a fresh signal with three handlers. The subscriptions are declared last and
    // so destroyed first, while the signal and the list their handlers write to still exist.
    for (const Case& c : cases) {
        Signal<> signal;
        std::vector<int> got;
        std::vector<Subscription> subs;
        // Room for the fourth subscription, so that adding it from inside a handler does not move
        // the others in memory.
        subs.reserve(8);
        // The handler notes its own index before it acts, so a 0 is recorded even when it ends
        // itself or clears the signal.
        subs.push_back(signal.Subscribe([&] {
            got.push_back(0);
            c.first(subs, signal, got);
        }));
        subs.push_back(signal.Subscribe([&] { got.push_back(1); }));
        subs.push_back(signal.Subscribe([&] { got.push_back(2); }));
        signal.Raise();
        EXPECT_EQ(got, c.firstRaise) << c.name;
        got.clear();
        // In the first case this resets subs[2] a second time, which must do nothing: the result
        // is 0, 1 again.
        signal.Raise(); // the first handler, if still there, does its part again
        EXPECT_EQ(got, c.secondRaise) << c.name;
    }
}

TEST(Signal, AHandlerMayDestroyTheSignalItIsCalledFrom) {
    auto signal = std::make_unique<Signal<>>();
    int later = 0;
    // Runs in the middle of Raise and destroys the signal, so Raise may neither call the second
    // handler nor touch the signal once this returns.
    Subscription first = signal->Subscribe([&] { signal.reset(); });
    Subscription second = signal->Subscribe([&] { ++later; });
    signal->Raise();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(first.Active());
    first.Reset(); // the signal is gone: nothing to touch
}

TEST(Signal, SubscriptionsAreMovedEndedByAssignmentAndMayOutliveTheSignal) {
    std::vector<int> got;
    // Declared outside the block so that it outlives both signals in there.
    Subscription kept;
    {
        Signal<int> signal;
        Subscription a = signal.Subscribe([&](int v) { got.push_back(v); });
        Subscription moved = std::move(a);
        // A moved-from subscription no longer owns the handler; were it still active, its end
        // would cut off the one it was moved to.
        EXPECT_FALSE(a.Active());
        EXPECT_TRUE(moved.Active());
        signal.Raise(1);
        // Assigning over a live subscription ends the old one.
        moved = signal.Subscribe([&](int v) { got.push_back(10 * v); });
        // A count of one shows that the first handler is gone. Raise 2 then adds only 20, not 2
        // and 20.
        EXPECT_EQ(signal.Count(), 1u);
        signal.Raise(2);
        kept = std::move(moved);
        EXPECT_TRUE(kept.Active());
        // An empty handler subscribes nothing.
        EXPECT_FALSE(signal.Subscribe(nullptr).Active());
        EXPECT_EQ(signal.Count(), 1u);
        // A moved signal takes its handlers along; the one left behind is empty and usable.
        Signal<int> other = std::move(signal);
        // The handler now lives in the other signal, so 3 arrives as 30, while raise 4 on the
        // emptied one adds nothing to the list.
        other.Raise(3);
        EXPECT_EQ(signal.Count(), 0u);
        signal.Raise(4);
        // The subscription follows its handler into the new signal instead of staying tied to the
        // old one.
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_EQ(got, (std::vector<int>{1, 20, 30}));
    EXPECT_FALSE(kept.Active()); // its signal is gone
    // Ending a subscription whose signal is already destroyed must do nothing.
    kept.Reset();
}

class EngineSignals : public enginetest::EngineTest {};

TEST_F(EngineSignals, WindowFocusAndPauseRaiseTheirSignalsThePauseAfterTheStoreIsSaved) {
    auto window = std::make_unique<engine::HeadlessWindow>(engine::Vec2i{540, 960});
    // The raw pointers to window and store are taken before ownership moves into the platform;
    // afterwards the test has no other way to reach them.
    engine::HeadlessWindow* win = window.get();
    auto store = std::make_unique<engine::MemoryKeyValueStore>();
    engine::MemoryKeyValueStore* kv = store.get();
    engine::Platform p;
    p.window = std::move(window);
    p.store = std::move(store);
    engine::Engine& e = StartEngine(std::move(p));
    std::vector<std::string> got;
    Subscription focus = e.OnFocus().Subscribe([&](bool on) { got.push_back(on ? "focus" : "blur"); });
    Subscription pause = e.OnPause().Subscribe([&](bool paused) {
        // The flush count is read inside the listener, so the text tells whether the store had
        // been saved by the time the signal was raised, not merely by the end of the frame.
        if (!paused)
            got.push_back("resume");
        else
            got.push_back(kv->FlushCalls() > 0 ? "pause, store saved" : "pause");
    });
    // All four events are injected before the single frame below, so that one frame has to handle
    // them all and keep their order.
    for (auto type : {engine::RawEvent::Type::FocusLost, engine::RawEvent::Type::Paused,
                      engine::RawEvent::Type::Resumed, engine::RawEvent::Type::FocusGained})
        win->Inject({type});
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"blur", "pause, store saved", "resume", "focus"}));
    EXPECT_TRUE(e.HasFocus());
}

TEST_F(EngineSignals, WhatAPauseListenerStoresIsSavedWithThePause) {
    auto window = std::make_unique<engine::HeadlessWindow>(engine::Vec2i{540, 960});
    engine::HeadlessWindow* win = window.get();
    auto store = std::make_unique<engine::MemoryKeyValueStore>();
    engine::MemoryKeyValueStore* kv = store.get();
    engine::Platform p;
    p.window = std::move(window);
    p.store = std::move(store);
    engine::Engine& e = StartEngine(std::move(p));
    // The save made before the signal cannot contain this value, so the store must be saved once
    // more after the listeners have run.
    Subscription pause = e.OnPause().Subscribe([&](bool paused) {
        if (paused) engine::PlayerPrefs::SetInt("outfit", 7);
    });
    win->Inject({engine::RawEvent::Type::Paused});
    // Exactly one step: the value has to be committed before it returns, not in a later frame.
    e.Step(1.f / 60);
    const engine::KeyValue* saved = kv->CommittedValue("outfit");
    ASSERT_NE(saved, nullptr) << "a phone may end a paused app before its next frame";
}

// The last moment to store: raised once whichever way the app ends, while the world is still there
// and before the store's last save.
TEST_F(EngineSignals, QuitIsRaisedOnceBeforeTheLastSave) {
    struct Case {
        const char* how;
        bool run; // the windowed loop (a quit request ends it) or frames stepped by hand
    };
    for (const Case c : {Case{"quit request, windowed loop", true}, Case{"engine going away", false}}) {
        SCOPED_TRACE(c.how);
        auto window = std::make_unique<engine::HeadlessWindow>(engine::Vec2i{540, 960});
        engine::HeadlessWindow* win = window.get();
        auto store = std::make_unique<engine::MemoryKeyValueStore>();
        engine::MemoryKeyValueStore* kv = store.get();
        engine::Platform p;
        p.window = std::move(window);
        p.store = std::move(store);
        engine::Engine& e = StartEngine(std::move(p));
        // Something to look for from the quit listener; finding it by path proves that the world
        // has not been taken down yet.
        engine::Object::Create("Dressed");
        int raised = 0;
        bool worldThere = false;
        // The listener counts its calls, looks into the world and stores a value, which covers the
        // three promises about quitting.
        Subscription quit = e.OnQuit().Subscribe([&] {
            ++raised;
            worldThere = e.GetWorld().Find("/Dressed") != nullptr;
            engine::PlayerPrefs::SetInt("outfit", 3);
        });
        e.Step(1.f / 60);
        // With the loop, the request ends Run, and both the signal and the save must be done when
        // it returns. Without it, nothing is raised until the engine is destroyed below.
        if (c.run) {
            win->Inject({engine::RawEvent::Type::Quit});
            e.Run();
            EXPECT_EQ(raised, 1);
            // Checked only here, while the engine still exists: it took over the store, so the
            // pointer must not be used after the reset.
            ASSERT_NE(kv->CommittedValue("outfit"), nullptr) << "saved by the loop's last save";
        }
        // For the stepped case this raises the signal. For the loop case the count must stay at
        // one, so destruction may not raise it again.
        engineInstance.reset();
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(worldThere);
    }
}
