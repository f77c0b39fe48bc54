/*
 * Builds one engine for the whole process on first use and gives it folders under a per-process
 * temporary root. The same folder set backs the overlay functions, so WriteOverlay puts files
 * under the path the engine received as its overlay root. Overlay files outlast a single input:
 * they stay until overwritten or until ClearOverlay runs.
 */
#include "FuzzEngine.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/store/MemoryKeyValueStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fuzzsupport {
namespace {

namespace fs = std::filesystem;

// Members initialise in declaration order, so `root` must stay first. The process id keeps
// parallel runs apart: pid 4242 gives `bv-fuzz-4242/overlay` under the temporary directory.
struct Folders {
    fs::path root = fs::temp_directory_path() / ("bv-fuzz-" + std::to_string(::getpid()));
    fs::path overlay = root / "overlay";
    fs::path data = root / "data";
    fs::path scratch = root / "scratch";
    std::string scratchText = scratch.string();
    Folders() {
        fs::create_directories(overlay);
        fs::create_directories(data);
        fs::create_directories(scratch);
    }
    ~Folders() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(root, ec);
    }
};

Folders& TheFolders() {
    static Folders folders;
    return folders;
}

} // namespace

engine::Engine& Engine(std::unique_ptr<engine::IKeyValueStore> store) {
    // The initialiser runs once, so a `store` passed on a later call is not used. TheFolders is
    // constructed before this initialiser ends, so the folders are deleted only after the engine
    // is destroyed.
    static std::unique_ptr<engine::Engine> instance = [&store] {
        // The engine goes at exit with the objects it keeps (cached templates): the handle table they
        // unregister from must be made first, so that it is destroyed after them.
        (void)engine::HandleTable::LiveCount();
        engine::Log::SetConsole(false);
        engine::EngineOptions o;
        o.assetsRoot = BV_FUZZ_ASSETS;
        o.overlayRoot = TheFolders().overlay.string();
        o.dataFolder = TheFolders().data.string();
        o.headless = true;
        engine::Platform p;
        // Sprites decode from the packaged atlases, as in the game.
        p.images = std::make_unique<engine::SdlImageCodec>();
        p.store = store ? std::move(store) : std::make_unique<engine::MemoryKeyValueStore>();
        return std::make_unique<engine::Engine>(o, std::move(p));
    }();
    return *instance;
}

void WriteOverlay(const std::string& rel, const uint8_t* data, size_t size) {
    const fs::path file = TheFolders().overlay / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ClearOverlay() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(TheFolders().overlay, ec)) fs::remove_all(entry.path(), ec);
}

const std::string& ScratchFolder() { return TheFolders().scratchText; }

} // namespace fuzzsupport
