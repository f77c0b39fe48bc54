/*
 * Turns the cheat mode's string settings into checked values. AccessCode and TrustedDeviceIds read
 * string lists from the settings and hand them to ParseCode and ValidDeviceIds, which reject a
 * code as a whole but device ids one by one.
 */
#include "cheats/CheatSettings.h"

#include "engine/core/Settings.h"

#include <algorithm>

namespace cheats {

const std::vector<std::string> CheatSettings::OptionallyCheatPanelsIds = {"DailyEvents", "Content", "PlayerProgress"};

std::optional<KonamiCodeCatcher::Code> CheatSettings::ParseCode(const std::vector<std::string>& names) {
    // Checked first, since the loop below writes code[i] for each name and relies on the sizes
    // being equal.
    if (names.size() != KonamiCodeCatcher::CodeLength) {
        return std::nullopt;
    }
    KonamiCodeCatcher::Code code{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& n = names[i];
        if (n == "Up") {
            code[i] = SwypeType::Up;
        } else if (n == "Down") {
            code[i] = SwypeType::Down;
        } else if (n == "Left") {
            code[i] = SwypeType::Left;
        } else if (n == "Right") {
            code[i] = SwypeType::Right;
        } else if (n == "Tap") {
            code[i] = SwypeType::Tap;
        } else {
            // Names are matched exactly, so "up" in place of "Up" voids the whole code.
            return std::nullopt;
        }
    }
    return code;
}

std::vector<std::string> CheatSettings::ValidDeviceIds(const std::vector<std::string>& ids) {
    std::vector<std::string> valid;
    for (const auto& id : ids) {
        // An id with 31 characters or a capital "A" fails; the order and any duplicates of the
        // rest are kept.
        const bool hex = id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
        if (hex) {
            valid.push_back(id);
        }
    }
    return valid;
}

std::optional<KonamiCodeCatcher::Code> CheatSettings::AccessCode(const engine::Settings& settings) {
    return ParseCode(settings.Strings("cheats.accessCode"));
}

std::vector<std::string> CheatSettings::TrustedDeviceIds(const engine::Settings& settings) {
    return ValidDeviceIds(settings.Strings("cheats.trustedDeviceIds"));
}

} // namespace cheats
