// The promoted application's name for the device language: exact code, shorter forms, a code of
// the same language, then English.
#include "ads/crosspromo/CrossPromoLocalizator.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::CrossPromoLocalizator;
using Table = CrossPromoLocalizator::Table;

Table Keys(std::initializer_list<const char*> codes) {
    Table t;
    for (const char* c : codes) t[c] = std::string("name:") + c;
    return t;
}

TEST(CrossPromoLocalizator, LookupOrder) {
    struct Case {
        std::optional<std::string> device;
        Table table;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"en-US", Keys({"en", "en-GB"}), "name:en"},    // shorter form
        {"pt-BR", Keys({"pt-PT", "fr"}), "name:pt-PT"}, // same language by prefix
        {"nb-NO", Keys({"no", "fr"}), "name:no"},       // alternative code of the same language
        {"iw-IL", Keys({"he"}), "name:he"},
        {"in", Keys({"id-ID", "en"}), "name:id-ID"},
        {"ja-JP", Keys({"fr", "en"}), "name:en"},                // English
        {"ja-JP", Keys({"fr", "en-US"}), "name:en-US"},          // an English variant
        {"zh-Hant-TW", Keys({"zh-Hant", "zh"}), "name:zh-Hant"}, // three parts: first two, then first
        {"zh-Hant-TW", Keys({"zh", "en"}), "name:zh"},
        {"de-DE", Keys({"de-DE", "de"}), "name:de-DE"}, // exact code first
        {std::nullopt, Keys({"fr", "en"}), "name:en"},  // no device language
        {"ja-JP", Keys({"fr", "de"}), std::nullopt},
        {"ja", Table{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.value_or("<none>"));
        EXPECT_EQ(CrossPromoLocalizator::Localize({&c.table}, c.device), c.expected);
    }
    // Case matters: an upper-case device code finds no lower-case key, and no English either.
    const Table de = Keys({"de"});
    EXPECT_EQ(CrossPromoLocalizator::Localize({&de}, std::string("DE")), std::nullopt);
}

TEST(CrossPromoLocalizator, EarlierTablesWin) {
    const Table store{{"de", "Laden"}};
    const Table general{{"de", "Allgemein"}, {"fr", "Général"}};
    EXPECT_EQ(CrossPromoLocalizator::Localize({&store, &general}, std::string("de-AT")), "Laden");
    EXPECT_EQ(CrossPromoLocalizator::Localize({&store, &general}, std::string("fr-CA")), "Général");
    EXPECT_EQ(CrossPromoLocalizator::GetAllLangs({&store, &general}), (std::vector<std::string>{"de", "fr"}));
}

TEST(CrossPromoLocalizator, SimilarCodeSearch) {
    const std::vector<std::string> all{"en-US", "no", "pt-BR", "pt-PT"};
    using L = CrossPromoLocalizator;
    EXPECT_EQ(L::GetSimilarCode("pt-AO", false, all), "pt-BR") << "first in sorted order";
    EXPECT_EQ(L::GetSimilarCode("nb", false, all), std::nullopt);
    EXPECT_EQ(L::GetSimilarCode("nb", true, all), "no");
    EXPECT_EQ(L::GetSimilarCode("nb-NO", true, all), "no");
    EXPECT_EQ(L::GetSimilarCode("he", true, all), std::nullopt);
}

class DeviceLanguage : public enginetest::EngineTest {};

TEST_F(DeviceLanguage, UnderscoresBecomeHyphensAndNoDeviceMeansNone) {
    engine::Platform p;
    auto device = std::make_unique<engine::FakeDeviceInfo>();
    device->Edit().locale = "pt_BR";
    p.device = std::move(device);
    StartEngine(std::move(p));
    EXPECT_EQ(CrossPromoLocalizator().CurrentLangCode(), "pt-BR");
    engineInstance.reset(); // engines nest: the old one goes before the next is made
    StartEngine({});
    EXPECT_EQ(CrossPromoLocalizator().CurrentLangCode(), std::nullopt);
}

} // namespace
