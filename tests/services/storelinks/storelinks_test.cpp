// The rate and more-games services per store, the publisher link, and the two buttons that use them.
#include "engine/core/Object.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/testing/RecordingHostChannel.h"
#include "engine/ui/Button.h"
#include "services/bridge/ExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/storelinks/AccountLinks.h"
#include "services/storelinks/BtnMoreGames.h"
#include "services/storelinks/BtnRate.h"
#include "services/storelinks/MoreGamesService.h"
#include "services/storelinks/RateService.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using services::StoreId;

// Records each address with whether the rated flag was already stored when it was opened.
class FlagWatchingOpener final : public engine::IAddressOpener {
public:
    // Both vectors grow by one entry for each call, so flagBefore[i] belongs to opened[i]. The
    // flag is read at the moment of opening, because a check made after Rate() returns could not
    // tell which came first. HasKey looks only for the presence of the key, not its value.
    // Returning true reports the address as opened.
    bool Open(const std::string& address) override {
        opened.push_back(address);
        flagBefore.push_back(engine::PlayerPrefs::HasKey(services::RateService::RATED_PREFS_KEY));
        return true;
    }
    std::vector<std::string> opened;
    std::vector<bool> flagBefore;
};

// Fixture with one engine, one bridge and one configuration for all the stores. Each test builds
// its own service for the store it wants, so the store under test is an argument and not part of
// the configuration.
class StoreLinks : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The settings go in before StartEngine. Moonfield has spaces in its publisher name to
        // exercise the link encoding, and Seabright is left out on purpose for the missing-name
        // test.
        assets.Write("settings.json", R"({"storeLinks": {
            "publisherNames": {"Larkspur": "Larkspur", "Moonfield": "Moonfield Kids Club"},
            "appStoreDeveloperPage": "https://apps.example/dev",
            "huaweiDeveloperPage": "https://gallery.example/dev",
            "distributionPortalPage": "https://portal.example/dev"}})");
        engine::Platform p;
        p.store = std::make_unique<engine::MemoryKeyValueStore>();
        // The platform takes ownership of the opener, and of the host below, and is then moved
        // into the engine. The raw pointers kept here are for reading the records and must not be
        // deleted or used after the engine is gone.
        opener = new FlagWatchingOpener;
        p.opener.reset(opener);
        host = new engine::RecordingHostChannel;
        p.host.reset(host);
        StartEngine(std::move(p));
        bridge = engine::Object::Create("ExternalCmdsService")->AddComponent<services::ExternalCmdsService>();
        services::AppConfig config;
        // Only Google Play gets an account and only the App Store gets a link, so the expected
        // addresses of the other stores cannot come from this configuration.
        config.MobileStoreConfigs[StoreId::STORE_GOOGLEPLAY].Account = services::AccountId::Moonfield;
        config.Links[StoreId::STORE_APPSTORE] = "https://apps.example/brightvale";
        provider = std::make_unique<services::AppConfigProvider>(config);
    }
    FlagWatchingOpener* opener = nullptr;
    engine::RecordingHostChannel* host = nullptr;
    services::ExternalCmdsService* bridge = nullptr;
    std::unique_ptr<services::AppConfigProvider> provider;
};

TEST_F(StoreLinks, RateRunsTheActionOfItsStoreAfterSettingTheRatedFlag) {
    struct Case {
        StoreId store;
        std::vector<std::string> opened;
        std::vector<std::string> hostCalls;
    };
    // A row with neither an address nor a host call stands for an unsupported store. Yandex is
    // supported without opening an address: its rating goes through the host channel instead.
    const std::vector<Case> cases = {
        {StoreId::STORE_GOOGLEPLAY, {"market://details?id=com.glimmerwear.brightvale"}, {}},
        {StoreId::STORE_HUAWEI, {"appmarket://details?id=com.glimmerwear.brightvale"}, {}},
        {StoreId::STORE_APPSTORE, {"https://apps.example/brightvale"}, {}},
        {StoreId::STORE_YANDEX, {}, {"ShowRateNative"}},
        {StoreId::STORE_AMAZON, {}, {}},
        {StoreId::STORE_CRAZY, {}, {}},
        {StoreId::STORE_PIX, {}, {}},
        {StoreId::STORE_DISTRIBUTION, {}, {}},
        {StoreId::DEFAULT, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(services::StoreIdName(c.store));
        // The previous store left the rated flag set, and its records are still in the opener and
        // host. Without this reset AlreadyRated() would be true before Rate() from the second row
        // on.
        engine::PlayerPrefs::DeleteAll();
        opener->opened.clear();
        opener->flagBefore.clear();
        host->calls.clear();
        services::RateService rate;
        rate.ConstructFor(*bridge, *provider, c.store);
        const bool supported = !c.opened.empty() || !c.hostCalls.empty();
        // Starts as the opposite of the expected answer, so the check also fails if the callback
        // is never called.
        bool available = !supported;
        rate.GetRateAvailiableState([&](bool a) { available = a; });
        EXPECT_EQ(available, supported);
        EXPECT_FALSE(rate.AlreadyRated());

        enginetest::LogCapture log;
        rate.Rate();
        // Holds for unsupported stores as well: Rate() marks the game rated even where it only
        // logs that rating is not supported.
        EXPECT_TRUE(rate.AlreadyRated());
        EXPECT_EQ(engine::PlayerPrefs::GetInt("com.rate.alreadyRated"), 1);
        EXPECT_EQ(opener->opened, c.opened);
        // Runs no times for stores that open no address, so for Yandex the order of flag and host
        // call is not checked here.
        for (bool before : opener->flagBefore) EXPECT_TRUE(before) << "the flag is stored before the store opens";
        EXPECT_EQ(host->calls, c.hostCalls);
        EXPECT_EQ(log.HasInfo("Rate is not supported for this store"), !supported);
    }
}

// A bad vote must not send the player to the store. Google Play is used because its Rate() does
// open an address, so the empty list really shows the difference between the two calls.
TEST_F(StoreLinks, BadVoteOnlyMarksTheGameRated) {
    services::RateService rate;
    rate.ConstructFor(*bridge, *provider, StoreId::STORE_GOOGLEPLAY);
    EXPECT_FALSE(rate.AlreadyRated());
    rate.BadVote();
    EXPECT_TRUE(rate.AlreadyRated());
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(StoreLinks, MoreGamesOpensTheMakersPageOfItsStore) {
    struct Case {
        StoreId store;
        // Given separately, unlike in the rate test, because it cannot be derived from the
        // addresses: Yandex counts as supported yet opens nothing.
        bool supported;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        // The configured account's publisher name, its spaces written as "+".
        {StoreId::STORE_GOOGLEPLAY, true, {"market://search?q=pub:Moonfield+Kids+Club"}},
        {StoreId::STORE_APPSTORE, true, {"https://apps.example/dev"}},
        {StoreId::STORE_HUAWEI, true, {"https://gallery.example/dev"}},
        {StoreId::STORE_DISTRIBUTION, true, {"https://portal.example/dev"}},
        {StoreId::STORE_YANDEX, true, {}},
        {StoreId::STORE_AMAZON, false, {}},
        {StoreId::STORE_CRAZY, false, {}},
        {StoreId::STORE_PIX, false, {}},
        {StoreId::DEFAULT, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(services::StoreIdName(c.store));
        opener->opened.clear();
        services::MoreGamesService more(*bridge, *provider, c.store);
        EXPECT_EQ(more.IsSupportedMoreGames(), c.supported);
        // Capturing starts anew for each store, so a message logged for an earlier row cannot
        // satisfy this one.
        enginetest::LogCapture log;
        more.OpenMoreGames();
        EXPECT_EQ(opener->opened, c.opened);
        EXPECT_EQ(log.HasInfo("Rate is not supported for this store"), !c.supported);
        EXPECT_TRUE(host->calls.empty());
    }
}

TEST_F(StoreLinks, PublisherLinksComeFromTheSettings) {
    // Each space becomes its own plus and runs are not merged: the two spaces between B and C give
    // "++".
    EXPECT_EQ(services::AccountLinks::LinkFor("A B  C"), "market://search?q=pub:A+B++C");
    EXPECT_EQ(services::AccountLinks::GetLinkOf(services::AccountId::Larkspur), "market://search?q=pub:Larkspur");
    enginetest::LogCapture log;
    // An account without a publisher name yields an empty link and an error naming the full
    // settings key, not a search link with an empty name.
    EXPECT_EQ(services::AccountLinks::GetLinkOf(services::AccountId::Seabright), "");
    EXPECT_TRUE(log.HasError("storeLinks.publisherNames.Seabright"));
}

// A button built inactive, so that it is injected before it wakes, as the container does.
template <class B, class I> engine::Object* MakeButton(const char* name, I* service) {
    // Creates the object, switches it off, adds both components, injects the service and only then
    // switches it on. A component added to an active object would wake before Construct had given
    // it the service.
    engine::Object* o = engine::Object::Create(name);
    o->SetActive(false);
    auto* button = o->AddComponent<engine::Button>();
    (void)button;
    // The pointer may be null, which stands for a composition where the service is not bound. The
    // service is not owned by the button, so the caller must keep it alive for as long as the
    // button can be pressed.
    o->AddComponent<B>()->Construct(services::Optional<I>(service));
    // The button may switch its own object off while waking, so callers read ActiveSelf()
    // afterwards to learn whether it stayed visible.
    o->SetActive(true);
    return o;
}
engine::Object* RateButton(const char* name, services::IRateService* s) {
    return MakeButton<services::BtnRate>(name, s);
}
engine::Object* MoreButton(const char* name, services::IMoreGamesService* s) {
    return MakeButton<services::BtnMoreGames>(name, s);
}

TEST_F(StoreLinks, ButtonsShowWhereTheirStoreIsSupportedAndTapThroughTheServices) {
    services::RateService googleRate;
    googleRate.ConstructFor(*bridge, *provider, StoreId::STORE_GOOGLEPLAY);
    services::MoreGamesService googleMore(*bridge, *provider, StoreId::STORE_GOOGLEPLAY);
    engine::Object* rate = RateButton("Rate", &googleRate);
    engine::Object* more = MoreButton("More", &googleMore);
    ASSERT_TRUE(rate->ActiveSelf());
    ASSERT_TRUE(more->ActiveSelf());
    EXPECT_TRUE(rate->GetComponent<engine::Button>()->interactable);
    rate->GetComponent<engine::Button>()->Press();
    more->GetComponent<engine::Button>()->Press();
    // The opener is shared by both services, so this checks the order of the two presses as well
    // as the addresses.
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"market://details?id=com.glimmerwear.brightvale",
                                                        "market://search?q=pub:Moonfield+Kids+Club"}));

    services::RateService amazonRate;
    amazonRate.ConstructFor(*bridge, *provider, StoreId::STORE_AMAZON);
    services::MoreGamesService amazonMore(*bridge, *provider, StoreId::STORE_AMAZON);
    EXPECT_FALSE(RateButton("Rate2", &amazonRate)->ActiveSelf());
    EXPECT_FALSE(MoreButton("More2", &amazonMore)->ActiveSelf());

    // Yandex: the more-games button is there and does nothing.
    services::MoreGamesService yandexMore(*bridge, *provider, StoreId::STORE_YANDEX);
    engine::Object* yandex = MoreButton("More3", &yandexMore);
    ASSERT_TRUE(yandex->ActiveSelf());
    // Drops the two addresses opened by the Google Play buttons, so that the empty list below
    // speaks for this press alone.
    opener->opened.clear();
    yandex->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(opener->opened.empty());

    // Without the store links in the composition the buttons stay hidden.
    EXPECT_FALSE(RateButton("Rate4", nullptr)->ActiveSelf());
    EXPECT_FALSE(MoreButton("More4", nullptr)->ActiveSelf());
}

} // namespace
