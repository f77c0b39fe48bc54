// A doll file on arbitrary text: the first byte picks a girl's or a boy's file, the packaged
// catalogue serves the rest. Loading never throws on bad content, so any exception, a crash or a
// sanitizer report is a fault; the doll lists stay readable.
#include "FuzzEngine.h"
#include "engine/assets/Resources.h"
#include "game/items/CatalogueLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const files[] = {"dolls/girl_1.json", "dolls/boy_1.json"};
    if (size == 0) return 0;
    engine::Engine& e = fuzzsupport::Engine();
    fuzzsupport::ClearOverlay();
    fuzzsupport::WriteOverlay(files[data[0] % 2], data + 1, size - 1);
    auto catalogue = game::LoadDressUpCatalogue(e.GetResources());
    for (int id = 0; id < 6; ++id) {
        (void)catalogue->Girl(id);
        (void)catalogue->Boy(id);
    }
    for (const auto* entry : catalogue->GirlEntries()) (void)entry->profile;
    for (const auto* entry : catalogue->BoyEntries()) (void)entry->profile;
    return 0;
}
