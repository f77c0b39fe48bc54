#pragma once
// A text label that shows the word "Install" in the device's language from its own table, without
// the game's terms, using the language lookup of the cross-promotion windows. It translates when it
// becomes active and again when the game's language changes (OnLocalizedCallback).
#include "ads/crosspromo/CrossPromoLocalizator.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "engine/ui/Graphic.h"

#include <map>
#include <string>
#include <vector>

namespace app {

class Localization;

class IndependentTranslationForInstall : public engine::Component {
    BV_COMPONENT(IndependentTranslationForInstall, engine::Component)
public:
    static constexpr const char* kNotTranslated = "not translated";

    // The label; the Text on the same object when not set.
    engine::Ref<engine::Text> _text;

    // One table of language code to word; codes compare exactly as written.
    [[nodiscard]] static const std::vector<std::map<std::string, std::string>>& Dictionaries();

    // Puts the word for the device language on the label (`langCode` is not used: the lookup works
    // out the device language itself), or "not translated".
    void Translate(const std::string& langCode);
    // Bound to the game's language-changed notice.
    void OnLocalizedCallback();

    // Receives the game's localisation (whose language-changed notice it follows).
    void Construct(Localization& l10n) { _l10n = &l10n; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ads::CrossPromoLocalizator _localizator;
    Localization* _l10n = nullptr;
    engine::Subscription _subscription;
};

} // namespace app
