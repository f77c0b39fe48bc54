/*
 * Resolves a language code to a name by widening the search step by step. Localize asks Lookup for
 * the code and its shortened forms across the tables, then lets GetSimilarCode pick a related key
 * from the sorted list of GetAllLangs, and falls back to English in the same way. Table order
 * decides only between tables holding the same code; a closer code in a later table beats a looser
 * one in an earlier table.
 */
#include "ads/crosspromo/CrossPromoLocalizator.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <set>

namespace ads {

const std::vector<std::vector<std::string>> CrossPromoLocalizator::alternativeCodes = {
    {"nb", "no"},
    {"he", "iw"},
    {"id", "in"},
};

namespace {

std::optional<std::string> Lookup(const std::vector<const CrossPromoLocalizator::Table*>& dicts,
                                  const std::string& code) {
    for (const auto* table : dicts) {
        // Null tables are skipped, so a caller may pass them.
        if (!table) continue;
        auto it = table->find(code);
        if (it != table->end()) return it->second;
    }
    return std::nullopt;
}

std::vector<std::string> Split(const std::string& code) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dash = code.find('-', start);
        // For the last part dash is npos; the count is then still huge and substr stops at the end
        // of the string.
        parts.push_back(code.substr(start, dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return parts;
}

std::optional<std::string> FindByPrefix(std::string findCode, const std::vector<std::string>& all) {
    if (const size_t dash = findCode.find('-'); dash != std::string::npos) findCode.resize(dash);
    for (const auto& code : all)
        if (code.compare(0, findCode.size(), findCode) == 0) return code;
    return std::nullopt;
}

} // namespace

std::optional<std::string> CrossPromoLocalizator::CurrentLangCode() const {
    auto* engine = engine::Engine::TryGet();
    if (!engine || !engine->Facilities().device) return std::nullopt;
    std::string code = engine->Facilities().device->Facts().locale;
    if (code.empty()) return std::nullopt;
    std::replace(code.begin(), code.end(), '_', '-');
    return code;
}

std::optional<std::string> CrossPromoLocalizator::Localize(const std::vector<const Table*>& dicts) const {
    return Localize(dicts, CurrentLangCode());
}

std::optional<std::string> CrossPromoLocalizator::Localize(const std::vector<const Table*>& dicts,
                                                           const std::optional<std::string>& langCode) {
    const std::vector<std::string> all = GetAllLangs(dicts);
    if (langCode) {
        if (auto hit = Lookup(dicts, *langCode)) return hit;
        const auto parts = Split(*langCode);
        // For "zh-Hans-CN" this tries "zh-Hans", then "zh".
        if (parts.size() >= 3) {
            if (auto hit = Lookup(dicts, parts[0] + "-" + parts[1])) return hit;
            if (auto hit = Lookup(dicts, parts[0])) return hit;
        } else if (parts.size() == 2) {
            if (auto hit = Lookup(dicts, parts[0])) return hit;
        }
        // The similar code is itself a key of these tables, so this Lookup finds it and English is
        // not tried.
        if (auto similar = GetSimilarCode(*langCode, true, all)) return Lookup(dicts, *similar);
    }
    if (auto hit = Lookup(dicts, DEFAULT_LANG_CODE)) return hit;
    // Covers tables whose only English is regional, such as "en-GB".
    if (auto similar = GetSimilarCode(DEFAULT_LANG_CODE, true, all))
        if (auto hit = Lookup(dicts, *similar)) return hit;
    return std::nullopt;
}

std::optional<std::string> CrossPromoLocalizator::GetSimilarCode(std::string findCode, bool useAlternativeCodes,
                                                                 const std::vector<std::string>& allLangCodes) {
    // The groups hold bare codes, so "nb-NO" must become "nb" to be found in one; with only "en"
    // and "no" in the tables, the search then ends at "no".
    if (const size_t dash = findCode.find('-'); dash != std::string::npos) findCode.resize(dash);
    if (auto found = FindByPrefix(findCode, allLangCodes)) return found;
    if (!useAlternativeCodes) return std::nullopt;
    for (const auto& group : alternativeCodes) {
        if (std::find(group.begin(), group.end(), findCode) == group.end()) continue;
        for (const auto& other : group) {
            if (other == findCode) continue;
            if (auto found = FindByPrefix(other, allLangCodes)) return found;
        }
    }
    return std::nullopt;
}

// The set's order fixes which similar code wins: for "pt-AO" with "pt-BR" and "pt-PT" present,
// GetSimilarCode meets "pt-BR" first.
std::vector<std::string> CrossPromoLocalizator::GetAllLangs(const std::vector<const Table*>& dicts) {
    std::set<std::string> codes;
    for (const auto* table : dicts)
        if (table)
            for (const auto& [code, name] : *table) codes.insert(code);
    return {codes.begin(), codes.end()};
}

} // namespace ads
