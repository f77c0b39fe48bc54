/*
 * Compares the text before the first colon with a fixed list of four schemes, once blanks and
 * control characters are ruled out, and logs a refused address through EscapeForLog so that it
 * stays on one line.
 */
#include "engine/platform/desktop/AddressRule.h"

#include "engine/core/Log.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace engine {
namespace {

// Lowers the ASCII letters of `a` alone, so `b` must be in lower case already, as the entries of
// `allowed` are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

} // namespace

bool IsOpenableAddress(const std::string& address) {
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false; // whitespace and control characters
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon + 1 == address.size()) return false;
    const std::string_view scheme(address.data(), colon);
    static constexpr std::array<std::string_view, 4> allowed{"https", "http", "market", "appmarket"};
    for (std::string_view s : allowed)
        if (EqualsIgnoreCase(scheme, s)) return true;
    return false;
}

std::string EscapeForLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // The backslash is escaped too: text that already holds \x0a comes out as \x5cx0a and
        // can't be mistaken for an escaped newline. Bytes from 0x80 up pass unchanged, so UTF-8
        // stays readable.
        if (c < 0x20 || c == 0x7f || c == '\'' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void LogRefusedAddress(const std::string& address) {
    Log::Error("Refused to open the address '" + EscapeForLog(address) +
               "': only https:, http:, market: and appmarket: addresses without spaces are opened");
}

} // namespace engine
