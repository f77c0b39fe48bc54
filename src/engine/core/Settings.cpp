/*
 * Keeps the packaged settings in one JSON tree and answers typed lookups by dotted path. The
 * constructor fills the tree through Reload; the typed getters then go through Find and give their
 * fallback, or an empty list, when the path is missing or holds another type.
 */
#include "engine/core/Settings.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

Settings::Settings(Resources& resources) : _resources(resources), _json(std::make_unique<Json>(Json::object())) {
    Reload();
}

Settings::~Settings() = default;

// Empties the tree first, so a missing file, a LoadError or a root that is not an object leaves no
// earlier setting behind.
void Settings::Reload() {
    *_json = Json::object();
    if (!_resources.Exists("settings.json")) {
        Log::Error("settings.json is missing from the packaged assets");
        return;
    }
    try {
        Json j = _resources.LoadJson("settings.json");
        if (!j.is_object()) {
            Log::Error("settings.json: / : expected an object of settings");
            return;
        }
        *_json = std::move(j);
    } catch (const LoadError& e) {
        Log::Error(e.what());
    }
}

// Goes down one object per dotted part: for "ads.x" it finds "ads", then "x" from start = 4.
// Arrays are not entered. The result points into the tree, so it must not be kept across a Reload.
const Json* Settings::Find(const std::string& key) const {
    const Json* node = _json.get();
    size_t start = 0;
    while (node && start <= key.size()) {
        const size_t dot = key.find('.', start);
        const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object() || !node->contains(part)) return nullptr;
        node = &(*node)[part];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

// Also true for a null or wrongly typed value, for which the getters still give their fallback.
bool Settings::Has(const std::string& key) const { return Find(key) != nullptr; }

std::string Settings::String(const std::string& key, const std::string& fallback) const {
    const Json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

double Settings::Number(const std::string& key, double fallback) const {
    const Json* v = Find(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::Bool(const std::string& key, bool fallback) const {
    const Json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::vector<std::string> Settings::Strings(const std::string& key) const {
    std::vector<std::string> out;
    const Json* v = Find(key);
    if (v && v->is_array())
        for (const auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

const Json& Settings::Raw() const { return *_json; }

Settings& Settings::Get() { return Engine::Get().GetSettings(); }

} // namespace engine
