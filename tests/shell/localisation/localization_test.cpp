// The terms service: language choice from the device, fallbacks, the change notice, bad files.
#include "app/composition/GameComposition.h"
#include "engine/assets/Resources.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "services/container/Container.h"
#include "shell/localisation/Localization.h"
#include "shell/localisation/LocalizationIgnore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using app::Localization;

namespace {

// Checks how the terms service picks a language, looks up a term and reports a change, working on
// small term files in a temporary folder. SetUp writes the files, each test then makes Resources
// over the folder and a Localization over those, and the files have to be in place before that.
// The last test takes another fixture and gets the service from the composed game, to see that it
// outlives a scene.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        dir.Write("locales/en.json", R"({"Hello": "Hello", "OnlyEnglish": "Only"})");
        // Both a general and a Brazilian file, with different words, so a test can tell which of
        // the two was chosen.
        dir.Write("locales/pt.json", R"({"Hello": "Olá"})");
        dir.Write("locales/pt-BR.json", R"({"Hello": "Oi"})");
        dir.Write("locales/de.json", R"({"Hello": "Hallo"})");
        // The file is there and is sound, yet Korean must not be offered, because the ignore list
        // names it.
        dir.Write("locales/ko.json", R"({"Hello": "안녕하세요"})");
    }
    enginetest::TempDir dir;
};

} // namespace

TEST_F(LocalizationTest, StartsInTheLanguageThatBestFitsTheDevice) {
    engine::Resources resources(dir.Path());
    // "pt_BR" has a file of its own once the separator is evened out; "pt-PT" and "de_AT" have
    // none and drop to "pt" and "de"; "sw_KE" has neither and ends at English, as does an empty
    // locale.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR", "pt-BR"}, {"pt-PT", "pt"}, {"de_AT", "de"},
        {"de", "de"},       {"sw_KE", "en"}, {"ko_KR", "en"}, // left out of the set-up
        {"", "en"},
    };
    for (auto [device, expected] : cases) {
        SCOPED_TRACE(device);
        EXPECT_EQ(Localization(resources, device).CurrentLanguage(), expected);
    }
    EXPECT_EQ(Localization(resources, "en").Languages(), (std::vector<std::string>{"de", "en", "pt", "pt-BR"}));
    EXPECT_EQ(app::LocalizationIgnore::List(), (std::vector<std::string>{"ko"}));
}

TEST_F(LocalizationTest, TermsFallBackToEnglishThenToNone) {
    engine::Resources resources(dir.Path());
    Localization l(resources, "de-DE");
    EXPECT_EQ(l.Term("Hello"), "Hallo");
    EXPECT_EQ(l.Term("OnlyEnglish"), "Only");
    EXPECT_EQ(l.Term("Nowhere"), std::nullopt);
    EXPECT_EQ(l.TermOr("Nowhere", "-"), "-");
}

TEST_F(LocalizationTest, ChangingTheLanguageRaisesTheNoticeOnlyOnAChange) {
    engine::Resources resources(dir.Path());
    Localization l(resources, "en");
    int notices = 0;
    const auto subscription = l.OnLocalizeEvent.Subscribe([&] { ++notices; });
    // The call returns the language really chosen, here "pt-BR" for "pt_BR", not the text it was
    // given.
    EXPECT_EQ(l.SetCurrentLanguage("pt_BR"), "pt-BR");
    EXPECT_EQ(l.Term("Hello"), "Oi");
    EXPECT_EQ(notices, 1);
    l.SetCurrentLanguage("pt-BR");
    EXPECT_EQ(notices, 1);
    // There is no French file, so the choice falls back to English. That still differs from
    // "pt-BR", so it counts as a change.
    EXPECT_EQ(l.SetCurrentLanguage("fr"), "en");
    EXPECT_EQ(notices, 2);
}

TEST_F(LocalizationTest, BrokenFilesAreLoggedAndLeaveTheirTermsOut) {
    // Replaces the sound German file from SetUp. One term is a number and one a text, which shows
    // that a bad term is dropped alone and its neighbour kept.
    dir.Write("locales/de.json", R"({"Hello": 5, "Bye": "Tschüss"})");
    // Cut off in the middle, so it isn't JSON at all; the array below is valid JSON but has the
    // wrong shape.
    dir.Write("locales/fr.json", R"({"Hello": )");
    dir.Write("locales/it.json", R"(["Ciao"])");
    engine::Resources resources(dir.Path());
    enginetest::LogCapture log;
    Localization de(resources, "de");
    EXPECT_EQ(de.Term("Hello"), "Hello"); // the English term stands in
    EXPECT_EQ(de.Term("Bye"), "Tschüss");
    EXPECT_TRUE(log.HasError("locales/de.json: /Hello: a term must be a text"));
    Localization fr(resources, "fr");
    EXPECT_EQ(fr.Term("Hello"), "Hello");
    EXPECT_TRUE(log.HasError("locales/fr.json"));
    Localization it(resources, "it");
    EXPECT_EQ(it.Term("Hello"), "Hello");
    EXPECT_TRUE(log.HasError("locales/it.json: /: expected an object"));
}

class LocalizationEngineTest : public enginetest::EngineTest {};

TEST_F(LocalizationEngineTest, TheEnginesLocalisationFollowsTheDeviceAndLivesAcrossScenes) {
    assets.Write("locales/en.json", R"({"Hello": "Hello"})");
    assets.Write("locales/pt.json", R"({"Hello": "Olá"})");
    assets.Write("scenes/A.json", R"({"name": "A", "objects": []})");
    auto device = std::make_unique<engine::FakeDeviceInfo>();
    // Only "pt" has a file here, so the Brazilian locale has to settle for the general one.
    device->Edit().locale = "pt_BR";
    engine::Platform p;
    p.device = std::move(device);
    services::Container& game = services::ComposeGame(StartEngine(std::move(p)));
    Localization& l = game.Resolve<Localization>();
    EXPECT_EQ(l.CurrentLanguage(), "pt");
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("A"));
    Frames(1);
    // Compares addresses: the same object must still be there after the scene load, so references
    // held to it stay good.
    EXPECT_EQ(&game.Resolve<Localization>(), &l);
}
