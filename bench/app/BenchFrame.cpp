// Loading a scene, and how long a 1024x1024 PNG capture holds the main thread. The frames of the
// real screens are measured by bench_game.
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1080, kH = 1920;

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::Log::SetConsole(false);
    engine::SdlPlatformOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.audio = false;
    std::shared_ptr<engine::SdlPlatform> sdl = engine::CreateSdlPlatform(o);
    if (!sdl) return nullptr;
    engine::Platform p;
    p.render = std::move(sdl->render);
    p.window = std::move(sdl->window);
    p.images = std::move(sdl->images);
    p.fonts = std::move(sdl->fonts);
    p.keepAlive = sdl;
    engine::EngineOptions eo;
    eo.assetsRoot = BV_ASSET_DIR;
    eo.headless = true;
    eo.developmentBuild = false;
    auto e = std::make_unique<engine::Engine>(eo, std::move(p));
    e->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Bench"));
    return e;
}

void LoadScene(benchmark::State& state) {
    auto e = MakeEngine();
    if (!e) return state.SkipWithError("no SDL platform");
    e->Scenes().LoadNow("Start"); // sprites and fonts cached, as on every load after the first
    for (auto _ : state) {
        if (!e->Scenes().LoadNow("Start")) return state.SkipWithError(e->Scenes().LastError().c_str());
    }
}
BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond);

// Time the main thread is held by a capture of a 1024x1024 target to PNG (read-back on the main
// thread, encoding and writing on a worker). The worker's time is reported as a counter.
void CapturePngMainThread(benchmark::State& state) {
    auto e = MakeEngine();
    if (!e) return state.SkipWithError("no SDL platform");
    engine::RenderTexture target(1024, 1024);
    const std::string path = (std::filesystem::temp_directory_path() / "bv-bench-capture.png").string();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        e->GetRenderer().CaptureToPng(target, path, nullptr);
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        e->GetRenderer().FinishCaptures();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++n;
        state.ResumeTiming();
    }
    state.counters["worker_ms"] = n ? total / n : 0;
    std::filesystem::remove(path);
}
BENCHMARK(CapturePngMainThread)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
