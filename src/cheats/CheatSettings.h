#pragma once
// The cheat mode's build settings: the access gesture code and the trusted device ids.
#include "cheats/KonamiCodeCatcher.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace cheats {

struct CheatSettings {
    // Ids of optional panels a build may add to a tool list; nothing reads it at run time.
    static const std::vector<std::string> OptionallyCheatPanelsIds;

    // Exactly ten of "Up", "Down", "Left", "Right", "Tap"; anything else gives no code, so the
    // gesture way in stays closed rather than opening on a half-read code.
    [[nodiscard]] static std::optional<KonamiCodeCatcher::Code> ParseCode(const std::vector<std::string>& names);
    // Trusted ids are 32 lowercase hexadecimal characters; others are dropped.
    [[nodiscard]] static std::vector<std::string> ValidDeviceIds(const std::vector<std::string>& ids);

    [[nodiscard]] static std::optional<KonamiCodeCatcher::Code> AccessCode(const engine::Settings& settings);
    [[nodiscard]] static std::vector<std::string> TrustedDeviceIds(const engine::Settings& settings);
};

} // namespace cheats
