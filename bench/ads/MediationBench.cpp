// Mediation on the main thread: the cost of one ad request decision (the ad service walking its
// networks in priority order to the first ready one), and of a frame that drains 1,000 network
// callbacks handed over from an SDK thread, against an empty frame. Network SDKs are stand-ins
// whose callbacks the benchmark raises itself.
#include "ads/core/AdsService.h"
#include "ads/kidoz/KidozImplementation.h"
#include "ads/unityads/UnityAdsImplementation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/testing/FakeReachability.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/ISignalService.h"
#include "services/shared/MainThreadDispatcher.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace {

using ads::AdsType;

class QuietUnityAds final : public sdk::unityads::IUnityAdsSdk {
public:
    std::string Version() const override { return "bench"; }
    void Initialize(const std::string&, bool, sdk::unityads::InitializationListener l) override { l.complete(); }
    bool IsInitialized() const override { return true; }
    void Load(const std::string&, sdk::unityads::LoadListener l) override { load = std::move(l); }
    void Show(const std::string&, sdk::unityads::ShowListener) override {}
    void SetBannerPosition(sdk::unityads::BannerPosition) override {}
    void LoadBanner(const std::string&, sdk::unityads::BannerLoadOptions) override {}
    void ShowBanner(const std::string&, sdk::unityads::BannerShowOptions) override {}
    void HideBanner(bool) override {}
    void Shutdown() override {}
    sdk::unityads::LoadListener load;
};

class QuietKidoz final : public sdk::kidoz::IKidozSdk {
public:
    sdk::kidoz::KidozEvents& Events() override { return events; }
    void Init(const std::string&, const std::string&) override { events.initSuccess.Raise("bench"); }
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

// A headless engine with the ad service over Kidoz (nothing ready) and Unity Ads (an interstitial
// ready), in the packaged document's order.
struct World {
    World() {
        engine::Log::SetConsole(false);
        engine::Platform p;
        p.reachability = std::make_unique<engine::FakeReachability>();
        engine::EngineOptions o;
        o.assetsRoot = BV_ASSET_DIR;
        o.headless = true;
        e = std::make_unique<engine::Engine>(o, std::move(p));
        e->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Bench"));
        host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
        executor = std::make_unique<services::MainThreadDispatcher>();
        kidoz = std::make_shared<ads::KidozImplementation>(ads::KidozImplementation::Parts{&kidozSdk, &signal, {}},
                                                           host, executor.get());
        unity = std::make_shared<ads::UnityAdsImplementation>(
            ads::UnityAdsImplementation::Parts{&unitySdk, &signal, {}}, host, executor.get());
        service = engine::Object::Create("Ads")->AddComponent<ads::AdsService>();
        service->Setup({}, {kidoz, unity}, host);
        service->Init({AdsType::Interstitial});
        for (int i = 0; i < 10; ++i) e->Step(1.f / 60);
        unitySdk.load.loaded("Interstitial");
        for (int i = 0; i < 3; ++i) e->Step(1.f / 60);
        if (!service->IsReadyForShow(AdsType::Interstitial)) std::abort();
    }
    ~World() {
        e.reset();
        executor.reset();
    }
    services::SignalService signal;
    QuietUnityAds unitySdk;
    QuietKidoz kidozSdk;
    std::unique_ptr<engine::Engine> e;
    services::GlobalCoroutinePlayer* host = nullptr;
    std::unique_ptr<services::MainThreadDispatcher> executor;
    std::shared_ptr<ads::KidozImplementation> kidoz;
    std::shared_ptr<ads::UnityAdsImplementation> unity;
    ads::AdsService* service = nullptr;
};

void BM_RequestDecision(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.service->IsReadyForShow(AdsType::Interstitial));
        benchmark::DoNotOptimize(w.service->IsReadyForShow_RealAd(AdsType::Interstitial));
    }
}
BENCHMARK(BM_RequestDecision);

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.e->Step(1.f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// 1,000 callbacks (Kidoz load failures and Unity Ads loads) raised on another thread, then the
// frame that runs them on the main thread.
void BM_FrameDraining1000Callbacks(benchmark::State& state) {
    World w;
    const auto load = w.unitySdk.load;
    for (auto _ : state) {
        state.PauseTiming();
        std::thread sdkThread([&] {
            for (int i = 0; i < 500; ++i) {
                w.kidozSdk.events.interstitialLoadFailed.Raise("No fill.");
                load.loaded("Interstitial");
            }
        });
        sdkThread.join();
        state.ResumeTiming();
        w.e->Step(1.f / 60);
    }
    state.counters["callbacks_per_frame"] = 1000;
}
BENCHMARK(BM_FrameDraining1000Callbacks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
