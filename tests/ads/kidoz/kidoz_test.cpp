// The Kidoz adapter over the sandbox SDK (events raised on the sandbox's own thread): the one
// initialisation, the reward confirmation that may come after the close, no offers, reloads, the
// unsubscription on Dispose, the banner and the position conversion, and the token kept out of logs.
#include "ads/kidoz/KidozImplementation.h"
#include "engine/core/Engine.h"
#include "sdk/kidoz/SandboxKidozSdk.h"
#include "sdk/sandbox/SandboxWorker.h"
#include "services/shared/ISignalService.h"
#include "support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using ads::BannerPos;

// The adapter builds its ads in its own order, not this one: these four requests end as
// Interstitial, Reward, Banner, and AppOpen yields no ad.
const std::vector<AdsType> kBootTypes{AdsType::Banner, AdsType::Interstitial, AdsType::Reward, AdsType::AppOpen};
constexpr const char* kToken = "kz-secret-token-9f3a";

// Each test calls Make to build the sandbox SDK and the adapter, then Init itself, since Make
// leaves the adapter uninitialised. Waiting is done through RunUntil and Run, which keep the main
// loop going while the SDK's events arrive from its own thread.
class KidozTest : public enginetest::SandboxTest {
protected:
    // The captured lines are cleared here because some tests call TearDown and SetUp again for
    // each case on the same fixture object. A line left from the previous case would otherwise
    // satisfy a HasInfo check at once.
    void SetUp() override {
        log.infos.clear();
        log.errors.clear();
        SandboxTest::SetUp();
        StartSandbox();
        Online();
    }
    // The adapter got the SDK as a raw pointer, so it is released first; both go before the base
    // fixture takes down what they run on.
    void TearDown() override {
        kidoz.reset();
        sdk.reset();
        SandboxTest::TearDown();
    }
    // Needs SetUp to have run, because the stage, host and executor it passes on come from the
    // base fixture.
    void Make(sdk::SandboxScript script = {}) {
        sdk = std::make_shared<sdk::kidoz::SandboxKidozSdk>(script, stage);
        ads::KidozImplementation::Parts parts;
        parts.sdk = sdk.get();
        parts.signal = &signal;
        services::MobileStoreConfig store;
        store.Kidoz_publisherId = "5";
        store.Kidoz_securityToken = kToken;
        // The retry count in the no-offers test depends on these 3 seconds.
        store.Kidoz_waitLoadAfterErrorSeconds = 3;
        parts.appConfig.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = store;
        kidoz = std::make_shared<ads::KidozImplementation>(parts, host, executor.get());
    }
    static sdk::SandboxScript Script(const std::string& format, sdk::SandboxAdScript ad) {
        sdk::SandboxScript s;
        s.ads["kidoz"][format] = ad;
        return s;
    }
    bool Ready(AdsType type) {
        return RunUntil([&] { return kidoz->IsReadyForShow(type); }, 5);
    }
    // Waits up to 6 seconds for the close countdown to reach zero. False means either that it
    // never did or that the press was refused.
    bool CloseWhenOffered() {
        if (!RunUntil([&] { return stage->SecondsToClosable() == 0; }, 6)) return false;
        return stage->PressClose();
    }
    // Returns the first matching line, or an empty string when there is none, so callers check for
    // empty before parsing it.
    std::string LineWith(const std::string& part) const {
        for (auto& l : log.infos)
            if (l.find(part) != std::string::npos) return l;
        return {};
    }

    // The adapter holds a pointer to `signal`, so `signal` is declared before `kidoz` and is
    // destroyed after it.
    enginetest::LogCapture log;
    services::SignalService signal;
    std::shared_ptr<sdk::kidoz::SandboxKidozSdk> sdk;
    std::shared_ptr<ads::KidozImplementation> kidoz;
};

TEST_F(KidozTest, InitialisesOnceWithTheTokenKeptOutOfEveryLine) {
    Make();
    kidoz->Init(kBootTypes);
    ASSERT_TRUE(Ready(AdsType::Interstitial));
    ASSERT_TRUE(Ready(AdsType::Reward));
    ASSERT_TRUE(Ready(AdsType::Banner));
    EXPECT_TRUE(log.HasInfo("KidozImplementation Init"));
    EXPECT_TRUE(log.HasInfo("Kidoz initialization complete. ('sandbox')"));
    EXPECT_EQ(sdk->Count("init"), 1);
    EXPECT_EQ(sdk->PublisherId(), "5");
    ASSERT_EQ(kidoz->Ads().size(), 3u);
    EXPECT_EQ(kidoz->Ads()[0]->adsType, AdsType::Interstitial);
    EXPECT_EQ(kidoz->Ads()[1]->adsType, AdsType::Reward);
    EXPECT_EQ(kidoz->Ads()[2]->adsType, AdsType::Banner);
    EXPECT_EQ(kidoz->Description(), "Standalone 8.9.7");
    // The search is for the middle part of the token, so a line that cuts or masks only its ends
    // still fails the test. Error lines are searched as well as info lines.
    for (auto* lines : {&log.infos, &log.errors})
        for (auto& l : *lines) EXPECT_EQ(l.find("secret-token"), std::string::npos) << l;
    // InitKidoz is called directly because the first initialisation already went through Init.
    // ADD_FAILURE records the failure without throwing, so reaching it cannot be mistaken for the
    // expected exception.
    try {
        kidoz->InitKidoz({});
        ADD_FAILURE() << "a second initialisation must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Kidoz init error!");
    }
    bool called = false;
    // This adapter has no rewarded interstitial: the call throws, and the callback is left unrun.
    EXPECT_THROW(kidoz->ShowRewardedInterstitial([&](bool) { called = true; }), std::logic_error);
    EXPECT_FALSE(called);
}

// When the SDK confirms the reward: before the close, a little after it, or not at all.
TEST_F(KidozTest, TheRewardCountsWhenConfirmedBeforeOrWithinAQuarterSecondAfterTheClose) {
    struct Case {
        const char* name;
        bool grants;         // the sandbox confirms while the ad runs
        double confirmAfter; // < 0: no late confirmation
        bool gain;
    };
    const Case cases[] = {
        {"before the close", true, -1, true},
        {"0.1 s after the close", false, 0.1, true},
        {"never", false, -1, false},
    };
    for (const Case& c : cases) {
        // The test framework has already run SetUp once, so each pass takes that state down first
        // and builds a new one. The last pass is taken down by the framework.
        TearDown();
        SetUp();
        sdk::SandboxAdScript ad;
        ad.grantsReward = c.grants;
        ad.latencySeconds = 0.2;
        Make(Script("rewarded", ad));
        kidoz->Init({AdsType::Reward});
        ASSERT_TRUE(Ready(AdsType::Reward)) << c.name;
        std::vector<bool> results;
        kidoz->ShowReward([&](bool gain) { results.push_back(gain); });
        ASSERT_TRUE(RunUntil([&] { return kidoz->IsExecutionNow(AdsType::Reward); }, 1)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return log.HasInfo("Kidoz - Reward - OnRewardedStarted"); }, 1));
        ASSERT_TRUE(CloseWhenOffered()) << c.name;
        // The delay starts only once the adapter has logged that it is waiting, so 0.1 seconds is
        // measured from the close and not from the button press.
        if (c.confirmAfter >= 0) {
            ASSERT_TRUE(RunUntil([&] { return log.HasInfo("Kidoz - Reward - OnClosed: No reward! WAIT!"); }, 1));
            sdk->RaiseLater(sdk->Events().rewardedDone, "", c.confirmAfter);
        }
        ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 1)) << c.name;
        // Half a second is longer than the quarter-second wait, so a second callback from the late
        // confirmation or from the timeout would show up in the count below.
        Run(0.5);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0], c.gain) << c.name;
        EXPECT_TRUE(log.HasInfo(std::string("Kidoz - Reward - HandleOnClose: gain=") + (c.gain ? "True" : "False")));
        if (c.grants) {
            EXPECT_TRUE(log.HasInfo("Kidoz - Reward - OnClosed: gained")) << c.name;
            EXPECT_FALSE(log.HasInfo("Spend time")) << c.name;
        } else {
            const std::string spent = LineWith("Kidoz - Reward - Spend time: ");
            ASSERT_FALSE(spent.empty()) << c.name;
            // The number follows the first ": " in the line; std::stod stops at the first
            // character that isn't part of it.
            const double seconds = std::stod(spent.substr(spent.find(": ") + 2));
            // The tolerance keeps the two outcomes apart: a late confirmation must land within
            // 0.04 to 0.16 seconds, and the full wait within 0.19 to 0.31.
            EXPECT_NEAR(seconds, c.confirmAfter >= 0 ? 0.1 : 0.25, 0.06) << c.name;
        }
        EXPECT_FALSE(kidoz->IsExecutionNow(AdsType::Reward));
    }
}

TEST_F(KidozTest, NoOffersEndsLoadingWhileALoadFailureIsRetried) {
    for (bool noOffers : {true, false}) {
        TearDown();
        SetUp();
        sdk::SandboxAdScript ad;
        ad.fill = false;
        ad.noOffers = noOffers;
        ad.loadErrorMessage = "Nothing to show.";
        Make(Script("interstitial", ad));
        kidoz->Init({AdsType::Interstitial});
        const char* line = noOffers ? "Kidoz - Interstitial - OnNoOffers: 'Nothing to show.'"
                                    : "Kidoz - Interstitial - OnLoadFail: 'Nothing to show.'";
        ASSERT_TRUE(RunUntil([&] { return log.HasInfo(line); }, 3)) << noOffers;
        // With an error wait of 3 seconds, 4 seconds leave room for one retry and not for a
        // second, due at about 6. A load failure therefore ends at 2 loads, while no offers stays
        // at 1.
        Run(4);
        EXPECT_EQ(sdk->Count("loadInterstitial"), noOffers ? 1 : 2) << noOffers;
        EXPECT_FALSE(kidoz->IsReadyForShow(AdsType::Interstitial));
        // A show with nothing loaded neither runs the callback nor reaches the SDK, as the show
        // count of zero confirms.
        bool called = false;
        kidoz->ShowInterstitial([&] { called = true; });
        EXPECT_FALSE(called) << "nothing loaded: ignored";
        EXPECT_EQ(sdk->Count("showInterstitial"), 0);
    }
}

TEST_F(KidozTest, AnInterstitialClosesOnceAndAFailedShowStillCallsBack) {
    for (bool fails : {false, true}) {
        TearDown();
        SetUp();
        sdk::SandboxAdScript ad;
        ad.showFails = fails;
        ad.latencySeconds = 0.2;
        Make(Script("interstitial", ad));
        kidoz->Init({AdsType::Interstitial});
        ASSERT_TRUE(Ready(AdsType::Interstitial));
        int closes = 0;
        kidoz->ShowInterstitial([&] { ++closes; });
        // A show that fails opens nothing, so there is no ad to wait for or close; its callback
        // must come without any press.
        if (!fails) {
            ASSERT_TRUE(RunUntil([&] { return kidoz->IsExecutionNow(AdsType::Interstitial); }, 1));
            EXPECT_EQ(closes, 0);
            ASSERT_TRUE(CloseWhenOffered());
        }
        ASSERT_TRUE(RunUntil([&] { return closes > 0; }, 1)) << fails;
        EXPECT_TRUE(log.HasInfo("Kidoz - Interstitial - OnClosed"));
        // The extra half second gives a repeated close time to arrive before the count is checked.
        Run(0.5);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(Ready(AdsType::Interstitial)) << "loaded again after the normal wait";
    }
}

TEST_F(KidozTest, DisposeRemovesEveryHandler) {
    Make();
    kidoz->Init(kBootTypes);
    ASSERT_TRUE(Ready(AdsType::Banner));
    // Proves that handlers were attached, so the zero counts after Dispose mean removal and not
    // that nobody ever subscribed.
    EXPECT_GT(sdk->Events().rewardedDone.Count(), 0u);
    kidoz->Dispose();
    auto& e = sdk->Events();
    for (auto* event : {&e.interstitialReady, &e.interstitialClosed, &e.rewardedReady, &e.rewardedDone,
                        &e.rewardedClosed, &e.bannerReady, &e.bannerLoadError})
        EXPECT_EQ(event->Count(), 0u);
    // Taken after Dispose, so anything Dispose itself logs is not counted against the late events.
    const size_t lines = log.infos.size();
    // This event is not in the list of counts above; its removal shows only through the unchanged
    // log.
    sdk->RaiseLater(e.interstitialNoOffers, "late");
    sdk->RaiseLater(e.bannerLoadError, "late");
    Run(1);
    EXPECT_EQ(log.infos.size(), lines) << "an event after Dispose changes nothing";
}

TEST_F(KidozTest, TheBannerIsShownHiddenAndMeasured) {
    Make();
    kidoz->Init(kBootTypes);
    ASSERT_TRUE(Ready(AdsType::Banner));
    kidoz->ShowBanner();
    EXPECT_TRUE(stage->IsBannerVisible(sdk->BannerStrip()));
    // At 160 dpi the screen is 6.75 by 12 inches, a diagonal of about 13.8. One
    // density-independent pixel equals one pixel there, so the height of 90 needs no scaling.
    EXPECT_EQ(kidoz->GetBannerSize(), (engine::Vec2{1080, 90})) << "1080 x 1920 at 160 dpi: a 13.8-inch screen";
    kidoz->HideBanner();
    // The second call finds nothing visible and must only log the refusal. After hiding, the
    // measured size drops to zero.
    kidoz->HideBanner();
    EXPECT_TRUE(log.HasInfo("Kidoz - Banner - Can't Hide: False"));
    EXPECT_FALSE(stage->IsBannerVisible(sdk->BannerStrip()));
    EXPECT_EQ(kidoz->GetBannerSize(), (engine::Vec2{0, 0}));
}

TEST_F(KidozTest, BannerPositionsConvertExceptTheCentreRow) {
    using P = sdk::kidoz::BannerPosition;
    const std::pair<BannerPos, P> known[] = {
        {BannerPos::TOP_LEFT, P::TopLeft},     {BannerPos::TOP_CENTER, P::Top},
        {BannerPos::TOP_RIGHT, P::TopRight},   {BannerPos::BOTTOM_LEFT, P::BottomLeft},
        {BannerPos::BOTTOM_CENTER, P::Bottom}, {BannerPos::BOTTOM_RIGHT, P::BottomRight},
    };
    for (auto [from, to] : known) EXPECT_EQ(ads::KidozBanner::ConvertBannerPos_Glimmer2Kidoz(from), to);
    // Only the first entry names std::pair, which fixes the element type; the other braced entries
    // convert to it.
    for (auto [from, name] : {std::pair{BannerPos::CENTER_LEFT, "CENTER_LEFT"},
                              {BannerPos::CENTER_CENTER, "CENTER_CENTER"},
                              {BannerPos::CENTER_RIGHT, "CENTER_RIGHT"}}) {
        try {
            (void)ads::KidozBanner::ConvertBannerPos_Glimmer2Kidoz(from);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            // The whole message is compared, so it must name the position that was refused.
            EXPECT_EQ(std::string(e.what()), std::string("Strange use of '") + name +
                                                 "' (Can't convert 'Glimmer' BannerPos into 'Kidoz' BANNER_POSITION)");
        }
    }
}

} // namespace
