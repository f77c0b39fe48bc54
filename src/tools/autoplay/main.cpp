// brightvale-autoplay: runs the game headless (software renderer, dummy audio) from a script and
// writes screenshots. See AutoplayScript.h for the steps.
#include "app/boot/DesktopBoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tools/autoplay/AutoplayRunner.h"
#include "tools/autoplay/AutoplayScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: brightvale-autoplay --script FILE [--size WxH] [--out DIR] [--data DIR] [--overlay "
                         "DIR] [--log FILE] [--host-socket PATH] [--seed N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string script, out = "autoplay-out", data, overlay, log, hostSocket;
    int width = 1080, height = 1920;
    // The game's random choices follow this seed, so a script plays the same game on every run.
    unsigned long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--script" && (v = next()))
            script = v;
        else if (a == "--out" && (v = next()))
            out = v;
        else if (a == "--data" && (v = next()))
            data = v;
        else if (a == "--overlay" && (v = next()))
            overlay = v;
        else if (a == "--log" && (v = next()))
            log = v;
        else if (a == "--host-socket" && (v = next()))
            hostSocket = v;
        else if (a == "--seed" && (v = next())) {
            char* end = nullptr;
            seed = std::strtoul(v, &end, 10);
            if (!*v || *end || seed > 0xFFFFFFFFul) {
                std::fprintf(stderr, "brightvale-autoplay: --seed takes a whole number\n");
                return 2;
            }
        } else if (a == "--size" && (v = next())) {
            if (std::sscanf(v, "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 8192 ||
                height > 8192) {
                std::fprintf(stderr, "brightvale-autoplay: --size takes WxH, for example 1080x1920\n");
                return 2;
            }
        } else
            return Usage();
    }
    if (script.empty()) return Usage();
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "brightvale-autoplay: can't read %s\n", script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const autoplay::ParseResult parsed = autoplay::ParseScript(text.str());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s:%s\n", script.c_str(), parsed.error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // With a log file every line goes there; the console keeps to the screenshots and the verdict.
    if (!log.empty()) engine::Log::SetConsole(false);
    engine::SeedRandom(static_cast<std::uint32_t>(seed));
    // The steps up to each fresh-install, then the ones after it on a new install of the game.
    std::vector<std::vector<autoplay::Step>> runs(1);
    std::vector<autoplay::Step> installs(1); // how each run's install is made
    for (const auto& step : parsed.steps) {
        if (step.kind == autoplay::Step::Kind::FreshInstall) {
            runs.emplace_back();
            installs.push_back(step);
        } else {
            runs.back().push_back(step);
        }
    }
    for (size_t run = 0; run < runs.size(); ++run) {
        // A fresh install has a data folder of its own, beside the first run's.
        std::string runData = data;
        if (run > 0) {
            const std::filesystem::path base =
                data.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(data);
            runData = (base / ("fresh-install-" + std::to_string(run))).string();
            std::filesystem::remove_all(runData, ec);
            std::filesystem::create_directories(runData, ec);
        }
        // A run with a data folder keeps its exported pictures there, never in the user's pictures.
        if (!runData.empty()) setenv("XDG_PICTURES_DIR", (std::filesystem::absolute(runData) / "Pictures").c_str(), 1);
        app::BootOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.assetsRoot = app::DefaultAssetsRoot(argv[0]);
        options.overlayRoot = overlay;
        options.dataFolder = runData;
        options.logFile = log;
        options.hostSocket = hostSocket;
        options.developmentBuild = !installs[run].releaseBuild;
        options.deviceId = installs[run].deviceId;
        std::string error;
        auto engine = app::CreateDesktopEngine(options, error);
        if (!engine) {
            std::fprintf(stderr, "brightvale-autoplay: %s\n", error.c_str());
            return 1;
        }
        app::StartGame(*engine);
        autoplay::Runner runner(*engine, out);
        const autoplay::RunResult result = runner.Run(runs[run]);
        for (const auto& shot : result.shots) std::printf("screenshot: %s\n", shot.c_str());
        if (!result.ok) {
            std::fprintf(stderr, "%s:%s\n", script.c_str(), result.message.c_str());
            return 1;
        }
        if (result.quit) {
            std::printf("%s:%s\n", script.c_str(), result.message.c_str());
            return 0;
        }
    }
    return 0;
}
