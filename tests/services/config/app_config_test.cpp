// The configuration record: defaults, every field by name, errors with their place, lookups.
#include "services/config/AppConfig.h"
#include "services/config/TargetStore.h"

#include <gtest/gtest.h>
#include <set>

using namespace services;

namespace {

// The resource name handed to the parser. It comes back in File() of a LoadError and at the front
// of each warning, so the tests can check that the reader reports the name its caller gave. The
// text is passed in directly, so no file of this name is needed.
const std::string kRes = "AppConfig/test";

// Runs the reader on a literal text. With the default null for warnings the unknown fields have
// nowhere to go, so a test that cares about them passes its own vector. A LoadError is not caught
// here and reaches the test.
AppConfig Parse(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    return ParseAppConfig(text, kRes, warnings);
}

// Every field of a store record with a value other than its default, in the documented order.
const char* kFullStore = R"({
  "BannerCheckDelaySeconds": 31, "InterstitialColdownSeconds": 29, "Account": 3,
  "Admob_appIdKey": "a1", "Admob_idInterstitial": "a2", "Admob_idReward": "a3",
  "Admob_idRewardInterstitial": "a4", "Admob_idBanner": "a5", "Admob_idAppopen": "a6",
  "Admob_useAppOpen": true, "Admob_useSetTagForChildDirectedTreatmentTrue": true, "Admob_useNpa": true,
  "Admob_useMaxContentRatingG": true, "Admob_waitLoadAfterNormalSeconds": 2, "Admob_waitLoadAfterErrorSeconds": 16,
  "Admob_appOpenOrientation": 3, "Admob_testDevices": ["d1", "d2"],
  "UnityAds_gameId": "u1", "UnityAds_idInterstitial": "u2", "UnityAds_idReward": "u3", "UnityAds_idBanner": "u4",
  "UnityAds_useTestMode": true, "UnityAds_waitLoadAfterNormalSeconds": 3, "UnityAds_waitLoadAfterErrorSeconds": 17,
  "Kidoz_publisherId": "k1", "Kidoz_securityToken": "k2", "Kidoz_waitLoadAfterNormalSeconds": 4,
  "Kidoz_waitLoadAfterErrorSeconds": 18,
  "Huawei_idInterstitial": "h1", "Huawei_idReward": "h2", "Huawei_idBanner": "h3", "Huawei_idSplash": "h4",
  "Huawei_splashOrientation": "h5", "Huawei_splashTitle": "h6", "Huawei_splashSubText": "h7",
  "Huawei_useTestMode": true, "Huawei_waitLoadAfterNormalSeconds": 5, "Huawei_waitLoadAfterErrorSeconds": 19,
  "Yandex_idInterstitial": "y1", "Yandex_idReward": "y2", "Yandex_idBanner": "y3",
  "Yandex_waitLoadAfterNormalSeconds": 6, "Yandex_waitLoadAfterErrorSeconds": 20,
  "BackFill_skippableReward": true, "DISTRIBUTIONAppId": "dist"
})";

} // namespace

// Sets one field in the text and the same field in a default record, then compares the two as
// whole records. A field that the reader disturbs, or clears instead of leaving alone, breaks the
// equality even though the text never names it.
TEST(MobileStoreConfig, OmittedFieldsKeepTheirDefaults) {
    const AppConfig c = Parse(R"({"MobileStoreConfigs": {"STORE_GOOGLEPLAY": {"Admob_idBanner": "b"}}})");
    const MobileStoreConfig* m = c.FindStoreConfig(StoreId::STORE_GOOGLEPLAY);
    ASSERT_NE(m, nullptr);
    MobileStoreConfig expected;
    expected.Admob_idBanner = "b";
    // This proves only that the reader agrees with the struct's own initial values. The checks
    // below pin those values, so a changed default in the struct is noticed too.
    EXPECT_EQ(*m, expected);
    // The documented defaults, network by network.
    for (int32_t normal : {m->Admob_waitLoadAfterNormalSeconds, m->UnityAds_waitLoadAfterNormalSeconds,
                           m->Kidoz_waitLoadAfterNormalSeconds, m->Huawei_waitLoadAfterNormalSeconds,
                           m->Yandex_waitLoadAfterNormalSeconds})
        EXPECT_EQ(normal, 1);
    // The wait after a failed load is longer than the one after a normal load, 15 against 1, and
    // it is the same for the five networks. A network added to the record needs an entry in both
    // loops to be covered.
    for (int32_t error :
         {m->Admob_waitLoadAfterErrorSeconds, m->UnityAds_waitLoadAfterErrorSeconds, m->Kidoz_waitLoadAfterErrorSeconds,
          m->Huawei_waitLoadAfterErrorSeconds, m->Yandex_waitLoadAfterErrorSeconds})
        EXPECT_EQ(error, 15);
    EXPECT_EQ(m->Admob_appOpenOrientation, ScreenOrientation::Portrait);
    EXPECT_EQ(m->Account, AccountId::Larkspur);
    EXPECT_EQ(m->BannerCheckDelaySeconds, 0);
    EXPECT_FALSE(m->Admob_useSetTagForChildDirectedTreatmentTrue);
    EXPECT_FALSE(m->BackFill_skippableReward);
    EXPECT_TRUE(m->Admob_testDevices.empty());
}

// Covers null for a number, a list and a text inside a store record, and for a text at the root.
// None of them is a type error: the store record stays equal to a default one and AppId stays
// empty.
TEST(MobileStoreConfig, NullReadsAsOmitted) {
    const AppConfig c = Parse(R"({"AppId": null, "MobileStoreConfigs": {"STORE_GOOGLEPLAY":
        {"Admob_waitLoadAfterErrorSeconds": null, "Admob_testDevices": null, "Admob_idReward": null}}})");
    EXPECT_EQ(*c.FindStoreConfig(StoreId::STORE_GOOGLEPLAY), MobileStoreConfig{});
    EXPECT_EQ(c.AppId, "");
}

// The full record is parsed under STORE_HUAWEI and compared with one filled by hand. The texts all
// differ, so two swapped names show up at once. The switches are all true, so one that is not read
// shows against its default, but two swapped switches would not. A new field has to be added both
// to the text and to the expected record.
TEST(MobileStoreConfig, EveryFieldIsReadUnderItsName) {
    const AppConfig c = Parse(std::string(R"({"MobileStoreConfigs": {"STORE_HUAWEI": )") + kFullStore + "}}");
    const MobileStoreConfig& m = *c.FindStoreConfig(StoreId::STORE_HUAWEI);
    MobileStoreConfig e;
    e.BannerCheckDelaySeconds = 31;
    e.InterstitialColdownSeconds = 29;
    // Account is a plain number in the text: 3 reads as Moonfield. Renumbering the enum would
    // change the meaning of configurations already written, and this line would fail.
    e.Account = AccountId::Moonfield;
    e.Admob_appIdKey = "a1";
    e.Admob_idInterstitial = "a2";
    e.Admob_idReward = "a3";
    e.Admob_idRewardInterstitial = "a4";
    e.Admob_idBanner = "a5";
    e.Admob_idAppopen = "a6";
    e.Admob_useAppOpen = true;
    e.Admob_useSetTagForChildDirectedTreatmentTrue = true;
    e.Admob_useNpa = true;
    e.Admob_useMaxContentRatingG = true;
    e.Admob_waitLoadAfterNormalSeconds = 2;
    e.Admob_waitLoadAfterErrorSeconds = 16;
    // The orientation is stored by number as well, 3 being LandscapeLeft.
    // Huawei_splashOrientation, in contrast, is free text and is taken over unchecked as "h5".
    e.Admob_appOpenOrientation = ScreenOrientation::LandscapeLeft;
    e.Admob_testDevices = {"d1", "d2"};
    e.UnityAds_gameId = "u1";
    e.UnityAds_idInterstitial = "u2";
    e.UnityAds_idReward = "u3";
    e.UnityAds_idBanner = "u4";
    e.UnityAds_useTestMode = true;
    e.UnityAds_waitLoadAfterNormalSeconds = 3;
    e.UnityAds_waitLoadAfterErrorSeconds = 17;
    e.Kidoz_publisherId = "k1";
    e.Kidoz_securityToken = "k2";
    e.Kidoz_waitLoadAfterNormalSeconds = 4;
    e.Kidoz_waitLoadAfterErrorSeconds = 18;
    e.Huawei_idInterstitial = "h1";
    e.Huawei_idReward = "h2";
    e.Huawei_idBanner = "h3";
    e.Huawei_idSplash = "h4";
    e.Huawei_splashOrientation = "h5";
    e.Huawei_splashTitle = "h6";
    e.Huawei_splashSubText = "h7";
    e.Huawei_useTestMode = true;
    e.Huawei_waitLoadAfterNormalSeconds = 5;
    e.Huawei_waitLoadAfterErrorSeconds = 19;
    e.Yandex_idInterstitial = "y1";
    e.Yandex_idReward = "y2";
    e.Yandex_idBanner = "y3";
    e.Yandex_waitLoadAfterNormalSeconds = 6;
    e.Yandex_waitLoadAfterErrorSeconds = 20;
    e.BackFill_skippableReward = true;
    e.DISTRIBUTIONAppId = "dist";
    EXPECT_EQ(m, e);
}

// Covers the fields outside the store records, among them the maps keyed by store. Those keys are
// written as store names in the text and become StoreId values, while language keys such as pt-BR
// stay plain texts.
TEST(AppConfig, ReadsTheRecordFields) {
    const AppConfig c = Parse(R"({
        "AppId": "com.x.y",
        "LocalizedAppName": {"en": "X", "pt-BR": "Xis"},
        "LocalizedAppNameStores": {"STORE_GOOGLEPLAY": {"en": "X GP"}},
        "Links": {"STORE_APPSTORE": "https://apps.example/x", "DEFAULT": "https://x.example"},
        "OverrideAppID": {"STORE_AMAZON": "amz.x"},
        "Rating": 4.5, "VotesCount": 1200,
        "CrossPromoConfig": {"AvailableCrossPromos": {"DEFAULT": ["a", "b"]}}})");
    EXPECT_EQ(c.AppId, "com.x.y");
    EXPECT_EQ(c.LocalizedAppName.at("pt-BR"), "Xis");
    EXPECT_EQ(c.LocalizedAppNameStores.at(StoreId::STORE_GOOGLEPLAY).at("en"), "X GP");
    EXPECT_EQ(c.Links.at(StoreId::STORE_APPSTORE), "https://apps.example/x");
    EXPECT_EQ(c.Links.at(StoreId::DEFAULT), "https://x.example");
    EXPECT_EQ(c.OverrideAppID.at(StoreId::STORE_AMAZON), "amz.x");
    // 4.5 has an exact binary form, so narrowing it to a 32-bit float loses nothing here.
    EXPECT_FLOAT_EQ(c.Rating, 4.5f);
    EXPECT_EQ(c.VotesCount, 1200);
    EXPECT_EQ(c.CrossPromoConfig.AvailableCrossPromos.at(StoreId::DEFAULT), (std::vector<std::string>{"a", "b"}));
    // A text without store records parses and leaves the map empty. Demanding a record for the
    // target store is the work of AppConfigProvider, which refuses such a configuration at boot.
    EXPECT_TRUE(c.MobileStoreConfigs.empty());
}

// The misspelt switch shows why a warning is needed: the text looks as if it turned child-directed
// treatment on, yet the real field keeps its default of false.
TEST(AppConfig, UnknownFieldsAreIgnoredWithAWarning) {
    std::vector<std::string> warnings;
    const AppConfig c = Parse(R"({"AppId": "a", "Extra": 1, "MobileStoreConfigs": {"STORE_GOOGLEPLAY":
        {"Admob_useSetTagForChildDirectedTreatment": true}}})",
                              &warnings);
    EXPECT_EQ(c.AppId, "a");
    ASSERT_EQ(warnings.size(), 2u);
    // Warnings come in the order in which the reader works, not in that of the text. Extra stands
    // before MobileStoreConfigs, but the warning from inside the store record is first and the one
    // of the root object follows.
    EXPECT_EQ(warnings[0],
              "AppConfig/test: /MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_useSetTagForChildDirectedTreatment: unknown "
              "field, ignored");
    EXPECT_EQ(warnings[1], "AppConfig/test: /Extra: unknown field, ignored");
}

// Numbers are refused at different stages. 3000000000 is whole but above 2147483647, so it is out
// of the 32-bit range. 1e300 is a valid number that a 32-bit float can't hold. A VotesCount too
// long for 64 bits is no longer seen as whole, but still gets its path. 1e999 fails while the text
// is being read, so its place is a column.
TEST(AppConfig, ErrorsNameTheResourceAndThePlace) {
    struct Case {
        const char* text;
        const char* place;
        const char* what;
    };
    // Syntax errors are placed by line and column, counted from 1, and content errors by a path.
    // In the trailing case the reader takes the t in column 16 for the start of true, matches the
    // r in 17 and stops at the a in 18. In a path, a slash inside a key becomes ~1 and a tilde ~0,
    // so a/b~c reads a~1b~0c. A list item is named by its index from 0, and the root is a lone
    // slash.
    const Case cases[] = {
        {"", "line 1, column 1", "not valid JSON"},
        {"{\n  \"AppId\": \"a\",\n}", "line 3, column 1", "not valid JSON"},
        {"{\"AppId\": \"a\"} trailing", "line 1, column 18", "not valid JSON"}, // where the reader stopped
        {"[]", "/", "expected an object, found an array"},
        {"{\"AppId\": 5}", "/AppId", "expected a text, found a number"},
        {"{\"MobileStoreConfigs\": []}", "/MobileStoreConfigs", "expected an object"},
        {"{\"MobileStoreConfigs\": {\"STORE_FOO\": {}}}", "/MobileStoreConfigs/STORE_FOO", "unknown store name"},
        {"{\"MobileStoreConfigs\": {\"store_googleplay\": {}}}", "/MobileStoreConfigs/store_googleplay",
         "unknown store name"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": 1}}", "/MobileStoreConfigs/STORE_GOOGLEPLAY",
         "expected an object"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"Admob_useNpa\": \"yes\"}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_useNpa", "expected true or false, found a string"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"BannerCheckDelaySeconds\": 1.5}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/BannerCheckDelaySeconds", "expected a whole number"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"InterstitialColdownSeconds\": 3000000000}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/InterstitialColdownSeconds", "out of the 32-bit range"},
        {"{\"VotesCount\": -3000000000}", "/VotesCount", "out of the 32-bit range"},
        {"{\"Rating\": 1e300}", "/Rating", "32-bit float range"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"Admob_testDevices\": [\"a\", 1]}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_testDevices/1", "expected a text"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"Account\": 9}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/Account", "unknown account 9"},
        {"{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {\"Admob_appOpenOrientation\": -1}}}",
         "/MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_appOpenOrientation", "unknown screen orientation"},
        {"{\"CrossPromoConfig\": {\"AvailableCrossPromos\": {\"DEFAULT\": \"a\"}}}",
         "/CrossPromoConfig/AvailableCrossPromos/DEFAULT", "expected an array"},
        {"{\"LocalizedAppName\": {\"a/b~c\": 1}}", "/LocalizedAppName/a~1b~0c", "expected a text"},
        {"{\"LocalizedAppNameStores\": {\"STORE_GOOGLEPLAY\": {\"en\": true}}}",
         "/LocalizedAppNameStores/STORE_GOOGLEPLAY/en", "expected a text"},
        {"{\"AppId\": \"\xff\"}", "line 1, column 12", "not valid JSON"},
        // Beyond what the JSON library holds: still a configuration error with its place.
        {"{\"Rating\": 1e999}", "line 1, column 16", "not valid JSON (number overflow parsing '1e999')"},
        {"{\"VotesCount\": 99999999999999999999999}", "/VotesCount", "expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)Parse(c.text);
            // Reached only when the parser accepted the text. It records a failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.File(), kRes);
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with check. The message has to open with resource and place, as in
            // "AppConfig/test: /AppId: ", which lets a log line be understood on its own.
            EXPECT_EQ(std::string(e.what()).rfind(kRes + ": " + c.place + ": ", 0), 0u) << e.what();
        }
    }
}

// The lookup goes from the target store's list to DEFAULT and then to nothing. An empty list for
// the target store still counts as found, which lets a store switch promotion off without falling
// back to DEFAULT.
TEST(CrossPromoConfig, ListOfTheTargetStoreElseDefaultElseNone) {
    using Map = std::map<StoreId, std::vector<std::string>>;
    struct Case {
        const char* name;
        Map lists;
        std::optional<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"target store wins",
         {{TargetStore::StoreId, {"t"}}, {StoreId::DEFAULT, {"d"}}},
         std::vector<std::string>{"t"}},
        {"default when the target has none",
         {{StoreId::STORE_APPSTORE, {"x"}}, {StoreId::DEFAULT, {"d"}}},
         std::vector<std::string>{"d"}},
        {"none without either", {{StoreId::STORE_APPSTORE, {"x"}}}, std::nullopt},
        {"empty target list is taken as it is",
         {{TargetStore::StoreId, {}}, {StoreId::DEFAULT, {"d"}}},
         std::vector<std::string>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrossPromoConfig config;
        config.AvailableCrossPromos = c.lists;
        EXPECT_EQ(config.GetPromosList(), c.expected);
        // The first test guards the second, since an absent optional must not be dereferenced. No
        // list and an empty list both give no app id. The other cases hold a single entry, so the
        // random pick can only be the front one.
        if (!c.expected || c.expected->empty())
            EXPECT_EQ(config.BackFillAppId(), std::nullopt);
        else
            EXPECT_EQ(config.BackFillAppId(), c.expected->front());
    }
}

// Calls the same object repeatedly, so an id that was picked once and kept would leave the set
// with one entry and fail.
TEST(CrossPromoConfig, BackFillAppIdPicksAnyOfSeveralAnewOnEachRead) {
    CrossPromoConfig config;
    config.AvailableCrossPromos[StoreId::DEFAULT] = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        auto id = config.BackFillAppId();
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(id);
        seen.insert(*id);
    }
    // The chance that 300 uniform picks miss one of three is about 3 * (2/3)^300.
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

TEST(StoreId, NamesRoundTrip) {
    // Walks the numeric values 0 to 8. Two stores sharing a name would fail here, because the name
    // can lead back to only one of them. A store numbered above 8 is not visited until the bound
    // is raised.
    for (int v = 0; v <= 8; ++v) {
        const auto id = static_cast<StoreId>(v);
        EXPECT_EQ(StoreIdFromName(StoreIdName(id)), id);
    }
    // Names are matched by exact case, so a store name with lower-case letters is unknown.
    EXPECT_EQ(StoreIdFromName("STORE_googleplay"), std::nullopt);
    EXPECT_EQ(TargetStore::StoreId, StoreId::STORE_GOOGLEPLAY);
}
