// The address rule every opener applies, on arbitrary text: an address it lets through has an
// allowed scheme and no whitespace or control character; the log form of any text has no control
// character left (one log line, whatever came in).
#include "engine/core/Log.h"
#include "engine/platform/desktop/AddressRule.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsControlOrSpace(unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string address(reinterpret_cast<const char*>(data), size);
    if (engine::IsOpenableAddress(address)) {
        if (std::any_of(address.begin(), address.end(),
                        [](char c) { return IsControlOrSpace(static_cast<unsigned char>(c)); }))
            std::abort();
        const std::string lower = Lower(address);
        const size_t colon = lower.find(':');
        if (colon == std::string::npos || colon + 1 == lower.size()) std::abort();
        const std::string scheme = lower.substr(0, colon);
        if (scheme != "https" && scheme != "http" && scheme != "market" && scheme != "appmarket") std::abort();
    } else {
        engine::LogRefusedAddress(address);
    }
    const std::string shown = engine::EscapeForLog(address);
    if (std::any_of(shown.begin(), shown.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7f;
        }))
        std::abort();
    const std::string quoted = engine::Log::Quote(address);
    if (quoted.find('\n') != std::string::npos || quoted.find('\r') != std::string::npos) std::abort();
    return 0;
}
