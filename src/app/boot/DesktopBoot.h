#pragma once
// Composition of the desktop game: the SDL platform (a window, or a headless surface), the desktop
// facilities (store, HTTP, device, reachability, address opener, permissions) and the engine.
// The game executable and the autoplay tool start the same game through it.
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct BootOptions {
    bool headless = false;
    int width = 1080; // window or surface size in pixels
    int height = 1920;
    bool audio = true;
    // A window drawn by SDL's software renderer, no GL.
    bool softwareRenderer = false;
    // The first frame shows a plain colour at once while the first screen's pictures decode
    // (an interactive start; scripted runs draw every frame whole).
    bool plainFirstFrames = false;
    std::string assetsRoot;  // empty: the packaged folder beside the executable
    std::string overlayRoot; // files that replace packaged ones
    std::string dataFolder;  // empty: the persistent data folder of the user
    std::string logFile;     // also write every log line there
    std::string hostSocket;  // a host process listens here (started by one): the host channel
    bool developmentBuild = true;
    std::string deviceId; // empty: the desktop's own; else the device id the platform reports
};

// The packaged assets folder for an executable at `argv0` (<exe dir>/../assets).
std::string DefaultAssetsRoot(const char* argv0);

// Builds the engine with every facility; null with `error` set when the platform can't start.
std::unique_ptr<engine::Engine> CreateDesktopEngine(const BootOptions& options, std::string& error);

// Loads the first scene ("Start"), showing the error screen when it can't be loaded.
void StartGame(engine::Engine& engine);

} // namespace app
