// Eight threads of network callbacks (loads, load errors, closes) against the main loop: 100,000
// events through the Kidoz and Unity Ads adapters, each handed to the main thread and run there
// exactly once. Meant for the tsan preset as much as for the default one.
#include "ads/kidoz/KidozImplementation.h"
#include "ads/unityads/UnityAdsImplementation.h"
#include "engine/core/Log.h"
#include "services/shared/ISignalService.h"
#include "support/SandboxFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

using ads::AdsType;

// SDKs whose callbacks the test raises itself, from its own threads.
class CallbackUnityAds final : public sdk::unityads::IUnityAdsSdk {
public:
    std::string Version() const override { return "stress"; }
    // Completes within the call itself, on the caller's thread, so the adapter's start needs no
    // worker.
    void Initialize(const std::string&, bool, sdk::unityads::InitializationListener listener) override {
        listener.complete();
    }
    bool IsInitialized() const override { return true; }
    void Load(const std::string&, sdk::unityads::LoadListener listener) override {
        // Keeps the first listener only. Loads that the adapter starts again later leave it in
        // place, and the test goes on raising events through that first one.
        if (!load.loaded) load = std::move(listener);
    }
    // Each show replaces the listener, so the test copies it after its single show.
    void Show(const std::string&, sdk::unityads::ShowListener listener) override { show = std::move(listener); }
    void SetBannerPosition(sdk::unityads::BannerPosition) override {}
    void LoadBanner(const std::string&, sdk::unityads::BannerLoadOptions) override {}
    void ShowBanner(const std::string&, sdk::unityads::BannerShowOptions) override {}
    void HideBanner(bool) override {}
    void Shutdown() override {}
    sdk::unityads::LoadListener load;
    sdk::unityads::ShowListener show;
};

// The adapter subscribes to `events` through Events(), and the test raises on the same object, so
// a raise runs the adapter's handlers on the raising thread.
class CallbackKidoz final : public sdk::kidoz::IKidozSdk {
public:
    sdk::kidoz::KidozEvents& Events() override { return events; }
    // Raised before Init returns, so only handlers attached before the call hear it.
    void Init(const std::string&, const std::string&) override { events.initSuccess.Raise("stress"); }
    void LoadInterstitial(bool) override {}
    void ShowInterstitial() override {}
    void LoadRewarded(bool) override {}
    void ShowRewarded() override {}
    void LoadBanner(bool, sdk::kidoz::BannerPosition) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void Shutdown() override {}
    sdk::kidoz::KidozEvents events;
};

class StressTest : public enginetest::SandboxTest {};

TEST_F(StressTest, EightThreadsOfCallbacksAgainstTheMainLoopLoseNoneAndRunNoneTwice) {
    constexpr int kThreads = 8;
    constexpr int kEventsPerThread = 12500; // 100,000 in all
    // Every load event writes a line, and printing tens of thousands of them would slow the run.
    engine::Log::SetConsole(false);
    std::map<std::string, int> lines;
    // Neither "OnLoaded" nor "OnLoadFail" contains the other, so a line adds to one count only.
    // The map has no lock of its own and relies on these lines being logged from the main thread.
    const int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& line) {
        for (const char* key : {"UnityAds - Interstitial - OnLoaded", "UnityAds - Interstitial - OnLoadFail",
                                "Kidoz - Interstitial - OnLoaded", "Kidoz - Interstitial - OnLoadFail"})
            if (line.find(key) != std::string::npos) ++lines[key];
    });
    // Removes the sink even when a failed ASSERT leaves the test early. It is declared after
    // `lines`, so the sink is gone before the map it writes to.
    struct SinkGuard {
        int id;
        ~SinkGuard() { engine::Log::RemoveSink(id); }
    } guard{sink};
    StartSandbox();
    Online();
    // These stand outside the inner block because both adapters keep pointers to them; the
    // adapters are destroyed at the end of that block, first.
    services::SignalService signal;
    CallbackUnityAds unitySdk;
    CallbackKidoz kidozSdk;
    int unityCloses = 0, kidozCloses = 0; // main thread only
    {
        ads::UnityAdsImplementation unity({&unitySdk, &signal, {}}, host, executor.get());
        ads::KidozImplementation kidoz({&kidozSdk, &signal, {}}, host, executor.get());
        unity.Init({AdsType::Interstitial});
        kidoz.Init({AdsType::Interstitial});
        // Both adapters must have got past initialisation: Unity Ads has handed over a load
        // listener and Kidoz has created its one ad.
        ASSERT_TRUE(RunUntil([&] { return unitySdk.load.loaded && kidoz.Ads().size() == 1; }, 2));
        Frames(2);
        // One show each, so that closes have a caller to call back.
        unitySdk.load.loaded("Interstitial");
        kidozSdk.events.interstitialReady.Raise("");
        ASSERT_TRUE(RunUntil(
            [&] { return unity.IsReadyForShow(AdsType::Interstitial) && kidoz.IsReadyForShow(AdsType::Interstitial); },
            1));
        unity.ShowInterstitial([&] { ++unityCloses; });
        kidoz.ShowInterstitial([&] { ++kidozCloses; });
        // An empty std::function would throw when called from a worker thread, so the listener is
        // checked before the threads start.
        ASSERT_TRUE(unitySdk.show.completed);
        // Drops the lines of the two loads that prepared the shows, as they are not part of the
        // counts in `sent`.
        lines.clear();

        // Copied before the threads start, so they read constant objects and never the members
        // that the main loop may write through Load and Show.
        const sdk::unityads::LoadListener load = unitySdk.load;
        const sdk::unityads::ShowListener show = unitySdk.show;
        std::atomic<int> sent[6] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEventsPerThread; ++i) {
                    // Threads start at different kinds, so unlike events meet. 12,500 is 6 x 2,083
                    // + 2: each thread raises every kind 2,083 times and two kinds once more, for
                    // thread 0 the kinds 0 and 1.
                    const int kind = (t + i) % 6;
                    switch (kind) {
                    case 0:
                        load.loaded("Interstitial");
                        break;
                    case 1:
                        load.failed("Interstitial", sdk::unityads::LoadError::NoFill, "No fill.");
                        break;
                    case 2:
                        show.completed("Interstitial", sdk::unityads::ShowCompletionState::Completed);
                        break;
                    case 3:
                        kidozSdk.events.interstitialReady.Raise("");
                        break;
                    case 4:
                        kidozSdk.events.interstitialLoadFailed.Raise("No fill.");
                        break;
                    default:
                        kidozSdk.events.interstitialClosed.Raise("");
                        break;
                    }
                    ++sent[kind];
                }
            });
        // The main loop runs frames while the threads call in.
        std::atomic<bool> done{false};
        // Joining happens on a thread of its own so that the main thread can keep running frames
        // while events come in. `done` is set only after the last join, when no more events can be
        // raised.
        std::thread joiner([&] {
            for (auto& th : threads) th.join();
            done = true;
        });
        while (!done) Frames(1);
        joiner.join();
        // Events handed over after the last frame of the loop are still waiting; these frames run
        // them before anything is counted.
        Frames(3);

        // Equality works in both directions: a lost event makes the left side smaller and a
        // repeated one makes it larger.
        EXPECT_EQ(lines["UnityAds - Interstitial - OnLoaded"], sent[0].load());
        EXPECT_EQ(lines["UnityAds - Interstitial - OnLoadFail"], sent[1].load());
        // The one callback given to ShowInterstitial is expected to run for every completion
        // raised, not just for the first.
        EXPECT_EQ(unityCloses, sent[2].load());
        EXPECT_EQ(lines["Kidoz - Interstitial - OnLoaded"], sent[3].load());
        EXPECT_EQ(lines["Kidoz - Interstitial - OnLoadFail"], sent[4].load());
        EXPECT_EQ(kidozCloses, sent[5].load());
        // Checks the sending side too: the six counters must add up to 100,000, so matching counts
        // cannot come from threads that sent too little.
        int total = 0;
        for (auto& s : sent) total += s.load();
        EXPECT_EQ(total, kThreads * kEventsPerThread);
    }
}

} // namespace
