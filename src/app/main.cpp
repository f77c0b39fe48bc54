// Brightvale Couple: the desktop game. A window at a phone-like portrait size; without a display,
// the same game runs headless (use brightvale-autoplay for scripted runs and screenshots).
#include "app/boot/DesktopBoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/QuitSignals.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    engine::WatchQuitSignals(); // before any thread starts
    app::BootOptions options;
    options.assetsRoot = app::DefaultAssetsRoot(argv[0]);
    // Defaults come before the argument loop, so that --size can replace them.
    options.width = 540;
    options.height = 960;
    options.plainFirstFrames = true;
    // An option that takes a value also needs a following argument; as the last word it is
    // ignored, like an unknown option. The ++i consumes the value so it isn't read as an option
    // itself. "--size 720x1280" sets both sides, while "--size 720" changes the width and leaves
    // the height at 960.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            options.dataFolder = argv[++i];
        else if (a == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        else if (a == "--software-renderer")
            options.softwareRenderer = true;
        else if (a == "--host-socket" && i + 1 < argc)
            options.hostSocket = argv[++i];
        else if (a == "--help") {
            std::printf("usage: brightvale [--size WxH] [--data DIR] [--host-socket PATH] [--software-renderer]\n");
            return 0;
        }
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, and either one being non-empty is enough for a window:
    // DISPLAY="" with WAYLAND_DISPLAY="wayland-0" is not headless.
    options.headless = !(display && *display) && !(wayland && *wayland);
    if (options.headless) engine::Log::Info("No display: running headless (brightvale-autoplay writes screenshots)");
    std::string error;
    auto engine = app::CreateDesktopEngine(options, error);
    // A null engine means start-up failed; the reason is in `error` and the exit code is 1.
    if (!engine) {
        std::fprintf(stderr, "brightvale: %s\n", error.c_str());
        return 1;
    }
    app::StartGame(*engine);
    engine->Run();
    return 0;
}
