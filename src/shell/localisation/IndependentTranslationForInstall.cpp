/*
 * Writes the word for "Install" on a label from a built-in table. Awake has the localisation
 * injected, OnEnable subscribes to its language event and translates at once, and OnDisable ends
 * the subscription. A language change that happens while the label is off is therefore picked up
 * at the next OnEnable.
 */
#include "shell/localisation/IndependentTranslationForInstall.h"

#include "services/container/Container.h"
#include "shell/localisation/Localization.h"

namespace app {

BV_REFLECT(IndependentTranslationForInstall) {
    t.Field("_text", &IndependentTranslationForInstall::_text, engine::CanBeNull);
    t.Handler("OnLocalizedCallback", &IndependentTranslationForInstall::OnLocalizedCallback);
}

const std::vector<std::map<std::string, std::string>>& IndependentTranslationForInstall::Dictionaries() {
    // Built on the first call and kept until the program ends, so the pointers Translate collects
    // from it stay valid.
    static const std::vector<std::map<std::string, std::string>> list{{
        {"en", "Install"},      {"ar", "ثَبَّتَ"},        {"hu", "Telepítés"},    {"vi", "Cài đặt"},
        {"el", "Εγκατάσταση"},  {"da", "Installer"},  {"he", "להתקין"},       {"id", "Install"},
        {"es", "Instalar"},     {"it", "Installare"}, {"ca", "Install"},      {"zh", "安装"},
        {"zh-CN", "安裝"},      {"zh-Hans", "安装"},  {"zh-HK", "安裝"},      {"zh-TW", "安裝"},
        {"zh-Hant", "安裝"},    {"ko", "설치하다"},   {"ms", "Pasang"},       {"de", "Installieren"},
        {"nl", "Installeren"},  {"nb", "Installer"},  {"pl", "Zainstaluj"},   {"pt", "Instalar"},
        {"ro", "Instalează"},   {"ru", "Установить"}, {"sk", "Inštalovať"},   {"th", "ติดตั้ง"},
        {"tr", "Düzenlemek"},   {"uk", "Установити"}, {"fi", "Asenna"},       {"fr", "Installer"},
        {"hi", "स्थापित करना"},  {"hr", "Instaliraj"}, {"cs", "Nainstalovat"}, {"sv", "Installera"},
        {"ja", "インストール"},
    }};
    return list;
}

void IndependentTranslationForInstall::Translate(const std::string&) {
    std::vector<const ads::CrossPromoLocalizator::Table*> tables;
    for (const auto& d : Dictionaries()) tables.push_back(&d);
    const auto word = _localizator.Localize(tables);
    // Looked up once and kept; with no Text on the object the label stays null and nothing is
    // written.
    if (!_text) _text = GetComponent<engine::Text>();
    if (engine::Text* label = _text.Get()) label->text = word ? *word : kNotTranslated;
}

void IndependentTranslationForInstall::OnLocalizedCallback() { Translate({}); }

void IndependentTranslationForInstall::Awake() { services::InjectSelf(*this); }

void IndependentTranslationForInstall::OnEnable() {
    // The check for an existing subscription keeps a repeated call from subscribing twice. Without
    // a localisation the label is still translated, but only when it is enabled.
    if (!_subscription && _l10n) _subscription = _l10n->OnLocalizeEvent.Subscribe([this] { OnLocalizedCallback(); });
    Translate({});
}

// Stops the event from calling into a disabled label and leaves the subscription empty, so
// OnEnable subscribes again.
void IndependentTranslationForInstall::OnDisable() { _subscription.Reset(); }

} // namespace app
