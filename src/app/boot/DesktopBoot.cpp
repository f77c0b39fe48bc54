/*
 * Assembles the desktop engine from the boot options and loads the first scene.
 * CreateDesktopEngine settles the log and the data folder, starts SDL, moves its parts and the
 * desktop facilities into one Platform, and hands that to a new Engine. It then installs the error
 * screen and the grown-ups gate and composes the services, so all of this is in place before
 * StartGame loads a scene. A step the game can't do without returns null with the error text set;
 * a store that can't be opened is replaced by one in memory.
 */
#include "app/boot/DesktopBoot.h"

#include "app/composition/Composition.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/desktop/CurlHttpClient.h"
#include "engine/platform/desktop/DesktopAddressOpener.h"
#include "engine/platform/desktop/DesktopDeviceInfo.h"
#include "engine/platform/desktop/DesktopGalleryExport.h"
#include "engine/platform/desktop/DesktopPermissions.h"
#include "engine/platform/desktop/DesktopReachability.h"
#include "engine/platform/desktop/SocketHostChannel.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/store/SqliteKeyValueStore.h"
#include "engine/render/Renderer.h"
#include "shell/flow/ErrorScreen.h"
#include "shell/flow/SceneFlow.h"
#include "shell/gate/GatedAddressOpener.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr const char* kOrg = "glimmerwear";
constexpr const char* kApp = "brightvale";
constexpr const char* kStoreFile = "prefs.sqlite";
} // namespace

std::string DefaultAssetsRoot(const char* argv0) {
    std::error_code ec;
    // The link names the running executable itself, while argv0 may be a bare command name; argv0
    // serves only when the link can't be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0 ? argv0 : ".", ec);
    // Goes up two levels: /opt/game/bin/game gives /opt/game/assets.
    return (exe.parent_path().parent_path() / "assets").string();
}

std::unique_ptr<engine::Engine> CreateDesktopEngine(const BootOptions& options, std::string& error) {
#if defined(__GLIBC__)
    // Pictures are megabytes each and come and go with the screens: a fixed threshold keeps them
    // in their own mappings, so a freed one goes back to the system instead of staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Comes first so that log lines of the later steps reach the file as well. A log file that was
    // asked for but can't be written stops the start.
    if (!options.logFile.empty() && !engine::Log::AddFileSink(options.logFile)) {
        error = "can't write the log file " + options.logFile;
        return nullptr;
    }
    std::string data = options.dataFolder;
    if (!data.empty()) {
        std::error_code ec;
        // With the error code passed in, a folder that can't be made does not throw here.
        fs::create_directories(data, ec);
        engine::SetPersistentDataFolderOverride(data);
    }
    // Asked for after the override is set, so a folder given in the options takes effect here too.
    data = engine::PersistentDataFolder(kOrg, kApp);
    if (data.empty()) {
        error = "no persistent data folder";
        return nullptr;
    }

    engine::SdlPlatformOptions sdlOptions;
    sdlOptions.headless = options.headless;
    sdlOptions.width = options.width;
    sdlOptions.height = options.height;
    sdlOptions.audio = options.audio;
    sdlOptions.softwareRenderer = options.softwareRenderer;
    std::shared_ptr<engine::SdlPlatform> sdl = engine::CreateSdlPlatform(sdlOptions);
    // A platform without a renderer counts as failed, since the engine can't draw without one.
    if (!sdl || !sdl->render) {
        error = "the display or renderer can't be started";
        return nullptr;
    }

    // Read while the SDL platform still owns its window, which is moved out below. A headless run
    // has no display to measure, so the device keeps its own dpi.
    std::optional<float> dpi = options.headless ? std::nullopt : engine::SdlDisplayDpi(*sdl);
    engine::Platform p;
    p.render = std::move(sdl->render);
    p.window = std::move(sdl->window);
    p.images = std::move(sdl->images);
    p.fonts = std::move(sdl->fonts);
    p.audio = std::move(sdl->audio);
    // The parts moved out above still rest on the SDL platform, so the engine's platform shares
    // ownership of it.
    p.keepAlive = sdl;
    // The file name is appended with no separator, so the folder path has to end with one.
    if (auto store = engine::SqliteKeyValueStore::Open(data + kStoreFile)) {
        p.store = std::move(store);
    } else {
        // The game still runs; nothing can be kept this time and the log says why.
        engine::Log::Error("The store can't be opened in " + data + ": progress of this run will not be kept");
        p.store = std::make_unique<engine::MemoryKeyValueStore>();
    }
    p.http = std::make_unique<engine::CurlHttpClient>();
    auto device = std::make_unique<engine::DesktopDeviceInfo>(data);
    // Applied only when a value was found, so a missing one does not overwrite the device's
    // default.
    if (dpi) device->SetDpi(*dpi);
    if (!options.deviceId.empty()) device->SetUniqueId(options.deviceId);
    p.device = std::move(device);
    p.reachability = std::make_unique<engine::DesktopReachability>();
    p.opener = std::make_unique<engine::DesktopAddressOpener>();
    p.permissions = std::make_unique<engine::DesktopPermissions>();
    if (!options.hostSocket.empty()) {
        // A host that started us expects us to answer it: without the channel we don't run.
        p.host = engine::SocketHostChannel::Connect(options.hostSocket, error);
        if (!p.host) return nullptr;
    }
    p.gallery = std::make_unique<engine::DesktopGalleryExport>(
        engine::DesktopGalleryExport::FindPicturesFolder([](const char* name) { return std::getenv(name); }));

    engine::EngineOptions eo;
    eo.assetsRoot = options.assetsRoot;
    eo.overlayRoot = options.overlayRoot;
    eo.dataFolder = data;
    eo.headless = options.headless;
    eo.developmentBuild = options.developmentBuild;
    // The platform is moved into the engine, so p must not be used after this line; later steps go
    // through the engine.
    auto e = std::make_unique<engine::Engine>(eo, std::move(p));
    e->GetRenderer().AllowPlainFirstFrames(options.plainFirstFrames);
    InstallErrorScreen(*e);
    // Nothing leaves the app without a grown-up.
    InstallGrownUpsGate(*e);
    // The services exist before the first scene's objects run; without them the game can't start.
    if (!services::ComposeApplication(*e, error)) return nullptr;
    return e;
}

void StartGame(engine::Engine& engine) { engine.Scenes().LoadNow(Scenes::Start); }

} // namespace app
