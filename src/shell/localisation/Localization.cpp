/*
 * Finds which languages have a terms file, settles on one and looks texts up in it. The
 * constructor fills a sorted list of codes without duplicates, which the binary search in BestFit
 * depends on, and every choice of language passes through NormaliseCode and BestFit. Term asks
 * Table for the current language and then for the fallback. Table reads a file on first request
 * and caches the result, even an empty one, so const lookups do change state.
 */
#include "shell/localisation/Localization.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "shell/localisation/LocalizationIgnore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

namespace {
constexpr const char* kFolder = "locales";

bool Ignored(const std::string& code) {
    const auto& list = LocalizationIgnore::List();
    return std::find(list.begin(), list.end(), code) != list.end();
}
} // namespace

std::string Localization::NormaliseCode(std::string code) {
    std::replace(code.begin(), code.end(), '_', '-');
    return code;
}

// `resources` is kept by reference and read again whenever Table meets a new code, so it must
// outlive this object.
Localization::Localization(const engine::Resources& resources, const std::string& deviceLanguage)
    : _resources(resources) {
    for (const std::string& file : resources.ListFolder(kFolder)) {
        // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so a bare file name is
        // kept whole.
        std::string name = file.substr(file.find_last_of('/') + 1);
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
        name.resize(name.size() - 5);
        if (!Ignored(name)) _languages.push_back(name);
    }
    std::sort(_languages.begin(), _languages.end());
    _languages.erase(std::unique(_languages.begin(), _languages.end()), _languages.end());
    _current = BestFit(NormaliseCode(deviceLanguage));
}

std::string Localization::BestFit(const std::string& code) const {
    auto has = [&](const std::string& c) { return std::binary_search(_languages.begin(), _languages.end(), c); };
    if (!code.empty() && has(code)) return code;
    // "pt-BR" without a file of its own is cut at index 2 and tried as "pt".
    const std::string language = code.substr(0, code.find('-'));
    if (!language.empty() && has(language)) return language;
    // Returned without a look at _languages, so the current language can be one that Languages()
    // does not list.
    return kFallbackLanguage;
}

const std::string& Localization::SetCurrentLanguage(const std::string& code) {
    std::string next = BestFit(NormaliseCode(code));
    if (next != _current) {
        _current = std::move(next);
        // Raised after the assignment, so a listener that calls Term already reads the new
        // language.
        OnLocalizeEvent.Raise();
    }
    return _current;
}

const std::map<std::string, std::string>* Localization::Table(const std::string& code) const {
    if (auto it = _tables.find(code); it != _tables.end()) return &it->second;
    // The entry exists before the file is read, so a missing or broken file is not tried again.
    // Map nodes stay put, so pointers handed out earlier survive later insertions.
    auto& table = _tables[code];
    const std::string file = std::string(kFolder) + "/" + code + ".json";
    if (!_resources.Exists(file)) return &table;
    try {
        const engine::Json doc = _resources.LoadJson(file);
        if (!doc.is_object()) {
            engine::Log::Error(file + ": /: expected an object of term names to texts; no terms in " + code);
            return &table;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.value().is_string())
                table.emplace(it.key(), it.value().get<std::string>());
            else
                engine::Log::Error(file + ": /" + it.key() + ": a term must be a text; skipped");
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + "; no terms in " + code);
    }
    return &table;
}

std::optional<std::string> Localization::Term(const std::string& name) const {
    for (const std::string& code : {_current, std::string(kFallbackLanguage)}) {
        const auto* table = Table(code);
        if (auto it = table->find(name); it != table->end()) return it->second;
    }
    return std::nullopt;
}

std::string Localization::TermOr(const std::string& name, const std::string& fallback) const {
    auto term = Term(name);
    return term ? *term : fallback;
}

} // namespace app
