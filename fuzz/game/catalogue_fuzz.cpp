// The item catalogue on arbitrary text: the first byte picks the file the rest stands for (the index
// or a list), the packaged files serve the others. Loading never throws on bad content, so any
// exception, a crash or a sanitizer report is a fault.
#include "FuzzEngine.h"
#include "engine/assets/Resources.h"
#include "game/items/CatalogueLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const files[] = {"catalogue/catalogue.json", "catalogue/girl.json", "catalogue/boy_1.json"};
    if (size == 0) return 0;
    engine::Engine& e = fuzzsupport::Engine();
    fuzzsupport::ClearOverlay();
    fuzzsupport::WriteOverlay(files[data[0] % 3], data + 1, size - 1);
    auto catalogue = game::LoadDressUpCatalogue(e.GetResources());
    (void)catalogue->FindItem("Cities_girl_1/City_1_paris");
    (void)catalogue->Cities();
    return 0;
}
