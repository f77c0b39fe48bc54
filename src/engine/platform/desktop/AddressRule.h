#pragma once
// The one rule every address opener applies before handing an address to the system.
#include <string>

namespace engine {

// True for an address whose scheme is https:, http:, market: or appmarket: (any letter case),
// with something after the colon and no whitespace or control characters anywhere.
[[nodiscard]] bool IsOpenableAddress(const std::string& address);

// The error-log line for a refused address (control characters shown escaped).
void LogRefusedAddress(const std::string& address);

// `text` with control characters, DEL and quotes written as \xNN, for log lines of outside input.
[[nodiscard]] std::string EscapeForLog(const std::string& text);

} // namespace engine
