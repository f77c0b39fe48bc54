#pragma once
// Picks a promoted application's name in the device language from name tables (language code ->
// name), trying the exact code, its shorter forms, a code of the same language, then English.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ads {

class CrossPromoLocalizator {
public:
    using Table = std::map<std::string, std::string>;

    static constexpr const char* DEFAULT_LANG_CODE = "en";
    // Groups of codes that name the same language.
    static const std::vector<std::vector<std::string>> alternativeCodes;

    // The platform's default locale with underscores turned into hyphens ("pt-BR"); none when the
    // platform does not tell.
    [[nodiscard]] std::optional<std::string> CurrentLangCode() const;

    // The name for the device language, or none.
    [[nodiscard]] std::optional<std::string> Localize(const std::vector<const Table*>& dicts) const;
    // The name for `langCode` (none: no device language), or none. Tables are searched in order; the
    // first that has a code wins.
    [[nodiscard]] static std::optional<std::string> Localize(const std::vector<const Table*>& dicts,
                                                             const std::optional<std::string>& langCode);

    // The first of `allLangCodes` that begins with `findCode` (cut at its first hyphen), else, when
    // asked, the same search for each other code of an alternative group holding `findCode`.
    [[nodiscard]] static std::optional<std::string> GetSimilarCode(std::string findCode, bool useAlternativeCodes,
                                                                   const std::vector<std::string>& allLangCodes);
    // Every key of every table, sorted ascending, once each.
    [[nodiscard]] static std::vector<std::string> GetAllLangs(const std::vector<const Table*>& dicts);
};

} // namespace ads
