#pragma once
// The game's localisation: localised terms per language, the current language, and a notice when
// it changes.
//
// Terms live in assets/locales/<code>.json, one file per language, as one flat JSON object of
// term name to text: {"Install": "Install", "Couple/Title": "Your couples"}. Codes are written as
// the device reports them with hyphens ("pt-BR", "zh-Hans"); a file "pt.json" serves every "pt-…"
// device. English ("en") is the fallback of every term and of every device language without a file.
//
// One per engine, registered in the application container (a component receives it through its
// Construct):
//   label->text = _l10n->TermOr("Couple/Title", "Couples");
//   _localize = _l10n->OnLocalizeEvent.Subscribe([this] { ... }); // an engine::Subscription member
#include "engine/core/Signal.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace app {

class Localization {
public:
    static constexpr const char* kFallbackLanguage = "en";

    // Reads the language files the resources hold; starts in the language that best fits `deviceLanguage`.
    Localization(const engine::Resources& resources, const std::string& deviceLanguage);

    // Language codes with a terms file, sorted; the codes of LocalizationIgnore are left out.
    [[nodiscard]] const std::vector<std::string>& Languages() const { return _languages; }
    [[nodiscard]] const std::string& CurrentLanguage() const { return _current; }
    // Picks the language that best fits `code` (exact, then its language part, then English) and
    // raises OnLocalizeEvent when that changes the current language. Returns the language taken.
    const std::string& SetCurrentLanguage(const std::string& code);

    // The term in the current language, else in English, else none.
    [[nodiscard]] std::optional<std::string> Term(const std::string& name) const;
    [[nodiscard]] std::string TermOr(const std::string& name, const std::string& fallback) const;

    // Raised after the current language changed.
    engine::Signal<> OnLocalizeEvent;

    // "pt_BR" -> "pt-BR".
    [[nodiscard]] static std::string NormaliseCode(std::string code);

private:
    [[nodiscard]] std::string BestFit(const std::string& code) const;
    const std::map<std::string, std::string>* Table(const std::string& code) const;
    const engine::Resources& _resources;
    std::vector<std::string> _languages;
    mutable std::map<std::string, std::map<std::string, std::string>> _tables; // read on first use
    std::string _current;
};

} // namespace app
