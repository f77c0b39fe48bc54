// The store file on arbitrary bytes (a damaged or foreign file, as flash or a partial copy leaves
// it): the store opens, possibly fresh with what could be recovered, or refuses with a log line;
// a crash, a hang or a sanitizer report is a fault. An opened store must take a write and keep it.
#include "FuzzEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(fuzzsupport::ScratchFolder()) / "store";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const std::string path = (folder / "prefs.sqlite").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        auto store = engine::SqliteKeyValueStore::Open(path);
        if (!store) return 0;
        (void)store->GetInt("CoupleIdsLenIntList");
        (void)store->GetString("alst_EquippedItemsList_couple1_0");
        store->SetInt("fuzz-written", 7);
        store->Flush();
    }
    auto again = engine::SqliteKeyValueStore::Open(path);
    if (!again || again->GetInt("fuzz-written") != 7) std::abort();
    return 0;
}
