#pragma once
// The packaged settings file (settings.json): every value the game treats as a setting (addresses,
// publisher names, the gesture code, trusted devices, ...) under documented keys. The overlay folder
// may replace the file. Keys are dotted paths into the JSON object ("ads.remotePriorityBaseUrl").
#include "engine/core/Reflection.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Resources;

class Settings {
public:
    explicit Settings(Resources& resources);
    ~Settings();
    // Reads (again) settings.json; a broken file is logged and leaves the settings empty.
    void Reload();
    [[nodiscard]] bool Has(const std::string& key) const;
    [[nodiscard]] std::string String(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] double Number(const std::string& key, double fallback = 0) const;
    [[nodiscard]] bool Bool(const std::string& key, bool fallback = false) const;
    [[nodiscard]] std::vector<std::string> Strings(const std::string& key) const;
    [[nodiscard]] const Json& Raw() const;

    // Static facade over the current engine's settings.
    static Settings& Get();

private:
    [[nodiscard]] const Json* Find(const std::string& key) const;
    Resources& _resources;
    std::unique_ptr<Json> _json;
};

} // namespace engine
