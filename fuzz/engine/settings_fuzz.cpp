// settings.json on arbitrary text: a broken file is logged and leaves the settings empty, and every
// lookup of a parsed one answers with a value or its fallback; nothing escapes.
#include "FuzzEngine.h"
#include "engine/core/Settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = fuzzsupport::Engine();
    fuzzsupport::WriteOverlay("settings.json", data, size);
    engine::Settings& settings = e.GetSettings();
    settings.Reload();
    // Keys of the shape the game asks for: top level, dotted, and one through a non-object.
    for (const char* key : {"maxStoredCouples", "maxStoredListEntries", "maxPriorityEntries",
                            "ads.remotePriorityBaseUrl", "a.b.c", "a", ""}) {
        (void)settings.Has(key);
        (void)settings.String(key, "x");
        (void)settings.Number(key, 1);
        (void)settings.Bool(key, true);
        (void)settings.Strings(key);
    }
    return 0;
}
