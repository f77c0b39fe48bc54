// Template documents on arbitrary text, over the packaged templates and sprites: each builds or is
// refused with a LoadError naming a file; any other exception, a crash or a sanitizer report is a fault.
#include "FuzzEngine.h"
#include "engine/assets/Resources.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Resources& resources = fuzzsupport::Engine().GetResources();
    const std::string file = "templates/fuzz.json";
    try {
        const engine::Json doc = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), file);
        auto root = engine::BuildTemplateObject(doc, file, resources);
    } catch (const engine::LoadError& e) {
        // An error inside a template the document includes names that template's file.
        if (e.File().empty()) std::abort();
        if (std::getenv("BV_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
