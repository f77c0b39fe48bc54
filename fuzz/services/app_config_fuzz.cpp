// The configuration reader on arbitrary text: it parses, or refuses with a LoadError; any other
// exception, a crash or a sanitizer report is a fault.
#include "services/config/AppConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    try {
        const services::AppConfig config = services::ParseAppConfig(text, "AppConfig/fuzz", &warnings);
        // Reading the lookups of a parsed record must be safe as well.
        (void)config.CrossPromoConfig.BackFillAppId();
        (void)config.CrossPromoConfig.GetPromosList();
    } catch (const engine::LoadError& e) {
        if (e.Place().empty()) std::abort();
    }
    return 0;
}
