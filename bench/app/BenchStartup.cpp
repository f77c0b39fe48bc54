// Cold start to the first presented frame, headless: the SDL platform, the desktop facilities, the
// store, the first scene with its pictures and fonts, one frame drawn and presented.
#include "app/boot/DesktopBoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void ColdStartToFirstFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const auto data = std::filesystem::temp_directory_path() / "bv-bench-start";
    for (auto _ : state) {
        app::BootOptions o;
        o.headless = true;
        o.audio = false;
        o.assetsRoot = BV_ASSET_DIR;
        o.dataFolder = data.string();
        o.developmentBuild = false;
        std::string error;
        auto e = app::CreateDesktopEngine(o, error);
        if (!e) return state.SkipWithError(error.c_str());
        app::StartGame(*e);
        e->Step(1.f / 60);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
