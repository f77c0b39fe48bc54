// The provider: the resource it reads, the errors that stop the boot, the packaged configuration.
#include "engine/assets/Resources.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/AppStatic.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace services;

namespace {

class ProviderTest : public ::testing::Test {
protected:
    void WriteConfig(const std::string& text) { dir.Write("AppConfig/com.glimmerwear.brightvale.json", text); }
    enginetest::TempDir dir;
};

// Expects the provider to refuse the configuration with this place and this text in its message.
void ExpectRefused(const engine::Resources& resources, const std::string& place, const std::string& what) {
    try {
        AppConfigProvider provider(resources);
        ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& e) {
        EXPECT_EQ(e.File(), "AppConfig/com.glimmerwear.brightvale");
        EXPECT_EQ(e.Place(), place);
        EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
    }
}

} // namespace

TEST_F(ProviderTest, ReadsTheResourceNamedAfterTheApplication) {
    EXPECT_EQ(AppConfigProvider::ResourceName(), std::string("AppConfig/") + AppStatic::UniqueAppId);
    WriteConfig(
        R"({"AppId": "com.glimmerwear.brightvale", "MobileStoreConfigs": {"STORE_GOOGLEPLAY": {"InterstitialColdownSeconds": 29}}})");
    engine::Resources resources(dir.Path());
    AppConfigProvider provider(resources);
    const AppConfig* first = &provider.AppConfig();
    EXPECT_EQ(first->AppId, "com.glimmerwear.brightvale");
    EXPECT_EQ(provider.TargetStoreConfig().InterstitialColdownSeconds, 29);
    // Read once: a changed file does not reach the provider, and every read is the same record.
    WriteConfig("{}");
    EXPECT_EQ(&provider.AppConfig(), first);
    EXPECT_EQ(provider.AppConfig().AppId, "com.glimmerwear.brightvale");
}

TEST_F(ProviderTest, RefusesWhatTheGameCannotRunWith) {
    engine::Resources resources(dir.Path());
    ExpectRefused(resources, "/", "missing");
    WriteConfig("{\"MobileStoreConfigs\": {\"STORE_GOOGLEPLAY\": {}");
    ExpectRefused(resources, "line 1, column 47", "not valid JSON");
    WriteConfig(R"({"MobileStoreConfigs": {"STORE_GOOGLEPLAY": {"Admob_useNpa": 1}}})");
    ExpectRefused(resources, "/MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_useNpa", "expected true or false");
    WriteConfig(R"({"MobileStoreConfigs": {"STORE_APPSTORE": {}, "DEFAULT": {}}})");
    ExpectRefused(resources, "/MobileStoreConfigs", "no record for the target store STORE_GOOGLEPLAY");
    EXPECT_THROW(AppConfigProvider(AppConfig{}), engine::LoadError);
}

TEST_F(ProviderTest, UnknownFieldsAreLogged) {
    WriteConfig(R"({"MobileStoreConfigs": {"STORE_GOOGLEPLAY": {"Admob_useNPA": true, "x\nINFO forged": 1}}})");
    engine::Resources resources(dir.Path());
    engine::Log::SetConsole(false);
    enginetest::LogCapture log;
    AppConfigProvider provider(resources);
    EXPECT_TRUE(log.HasError(
        "AppConfig/com.glimmerwear.brightvale: /MobileStoreConfigs/STORE_GOOGLEPLAY/Admob_useNPA: unknown field"));
    EXPECT_FALSE(provider.TargetStoreConfig().Admob_useNpa);
    // A key is the file's text: it stays on its warning's line.
    EXPECT_TRUE(log.HasError("/MobileStoreConfigs/STORE_GOOGLEPLAY/x\\nINFO forged: unknown field"));
    for (const auto& line : log.errors) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// The configuration that ships: a children's app on the target store.
TEST(PackagedConfig, IsWrittenForAChildrensApp) {
    engine::Resources resources(BV_SOURCE_DIR "/assets");
    engine::Log::SetConsole(false);
    enginetest::LogCapture log;
    AppConfigProvider provider(resources);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    const AppConfig& c = provider.AppConfig();
    EXPECT_EQ(c.AppId, AppStatic::UniqueAppId);
    const MobileStoreConfig& m = provider.TargetStoreConfig();
    EXPECT_TRUE(m.Admob_useSetTagForChildDirectedTreatmentTrue);
    EXPECT_TRUE(m.Admob_useNpa);
    EXPECT_TRUE(m.Admob_useMaxContentRatingG);
    EXPECT_TRUE(m.BackFill_skippableReward);
    EXPECT_GT(m.InterstitialColdownSeconds, 0);
    EXPECT_GT(m.BannerCheckDelaySeconds, 0);
    EXPECT_EQ(m.Account, AccountId::GlimmerWear);
    // The backfill always has something to promote in this build.
    EXPECT_TRUE(c.CrossPromoConfig.BackFillAppId().has_value());
    EXPECT_TRUE(c.Links.count(StoreId::STORE_GOOGLEPLAY));
}
