// The "Install" label: the device language through the cross-promotion lookup, and the language notice.
#include "app/composition/GameComposition.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "services/container/Container.h"
#include "shell/localisation/IndependentTranslationForInstall.h"
#include "shell/localisation/Localization.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using app::IndependentTranslationForInstall;

namespace {

// Checks which word the "Install" label shows for a device locale, and when it looks the word up
// again. StartWithLocale composes the game on a fake device and returns that device, so a test can
// change the locale while the game runs. Label must come after it, as it makes its objects in the
// running engine.
class InstallLabelTest : public enginetest::EngineTest {
protected:
    engine::FakeDeviceInfo* StartWithLocale(const std::string& locale) {
        auto device = std::make_unique<engine::FakeDeviceInfo>();
        device->Edit().locale = locale;
        // Taken before the move below; the platform then owns the device, so the pointer is good
        // only while that engine lives.
        engine::FakeDeviceInfo* raw = device.get();
        engine::Platform p;
        p.device = std::move(device);
        services::ComposeGame(StartEngine(std::move(p)));
        return raw;
    }
    engine::Text* Label() {
        auto* o = engine::Object::Create("Install");
        // The Text goes on first, so it is there when the translating component is added.
        auto* text = o->AddComponent<engine::Text>();
        o->AddComponent<IndependentTranslationForInstall>();
        return text;
    }
};

} // namespace

TEST_F(InstallLabelTest, ShowsTheWordForTheDeviceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR", "Instalar"},  // found under "pt"
        {"zh_CN", "安裝"},      // the exact code, written as the table has it
        {"zh_Hans_CN", "安装"}, // first two parts
        {"no_NO", "Installer"}, // through the alternative code "nb"
        {"sw_KE", "Install"},   // no entry: English
        {"de-DE", "Installieren"},
    };
    for (auto [locale, word] : cases) {
        SCOPED_TRACE(locale);
        StartWithLocale(locale);
        EXPECT_EQ(Label()->text, word);
        // Each case needs a fresh engine, so the last one is taken down here. GoogleTest calls
        // TearDown once more after the test, so it has to stand a second call.
        TearDown();
    }
}

TEST_F(InstallLabelTest, TranslatesAgainWhenTheLanguageChangesAndWhenItBecomesActive) {
    assets.Write("locales/en.json", "{}");
    assets.Write("locales/de.json", "{}");
    // There is no French file, so the terms service starts in English, while the label follows the
    // device and is French already.
    engine::FakeDeviceInfo* device = StartWithLocale("fr_FR");
    engine::Text* label = Label();
    EXPECT_EQ(label->text, "Installer");
    device->Edit().locale = "de_DE";
    // Going from English to German is a real change, so the notice is raised; the label then reads
    // the device locale set just above.
    services::Container::Application()->Resolve<app::Localization>().SetCurrentLanguage("de");
    EXPECT_EQ(label->text, "Installieren");
    label->GetObject()->SetActive(false);
    // Changed without any notice while the label is off, so only switching it on again can bring
    // the Italian word.
    device->Edit().locale = "it_IT";
    label->GetObject()->SetActive(true);
    EXPECT_EQ(label->text, "Installare");
}
