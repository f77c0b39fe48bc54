// The autoplay script on arbitrary text: it parses into steps or names its first bad line; any
// exception, a crash or a sanitizer report is a fault.
#include "tools/autoplay/AutoplayScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const autoplay::ParseResult r = autoplay::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.error.empty()) return 0;
    for (const autoplay::Step& s : r.steps) {
        // A step the runner would wait on for ever, or a time it cannot count, is refused by the parser.
        if (s.line <= 0 || s.frames < 0 || !std::isfinite(s.seconds) || s.seconds < 0) std::abort();
        // Points become pixel coordinates.
        if (!std::isfinite(s.from.x) || !std::isfinite(s.from.y) || !std::isfinite(s.to.x) || !std::isfinite(s.to.y))
            std::abort();
    }
    return 0;
}
