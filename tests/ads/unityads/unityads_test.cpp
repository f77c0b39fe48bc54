// The Unity Ads adapter over the sandbox SDK (callbacks on the sandbox's own thread): the wait for
// the network, the one initialisation, loads and reloads, rewards, show failures, the banner and
// its size, and the position conversion.
#include "ads/unityads/UnityAdsImplementation.h"
#include "engine/core/Engine.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "sdk/sandbox/SandboxWorker.h"
#include "sdk/unityads/SandboxUnityAdsSdk.h"
#include "services/shared/ISignalService.h"
#include "support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using ads::BannerPos;

const std::vector<AdsType> kBootTypes{AdsType::Banner, AdsType::Interstitial, AdsType::Reward, AdsType::AppOpen};

class UnityAdsTest : public enginetest::SandboxTest {
protected:
    void SetUp() override {
        // Some tests run SetUp again for each case while the capture lives on, so old lines are
        // removed or they would satisfy the next case's checks.
        log.infos.clear();
        log.errors.clear();
        SandboxTest::SetUp();
        Start();
    }
    // At the default 160 dpi one dp is one pixel. The network starts online, so a test that needs
    // the wait must go offline before calling Init.
    void Start(float dpi = 160, engine::Vec2i screen = {1080, 1920}) {
        auto device = std::make_unique<engine::FakeDeviceInfo>();
        device->Edit().dpi = dpi;
        StartSandbox(nullptr, std::move(device));
        engineInstance->SetScreenSize(screen);
        Online();
    }
    void TearDown() override {
        // The adapter holds a plain pointer to the SDK, so it goes first, and both go before the
        // base fixture takes down the sandbox they run on.
        unity.reset();
        sdk.reset();
        SandboxTest::TearDown();
    }
    // Builds the SDK and the adapter but starts nothing; the test calls Init itself. The map ties
    // each ad unit id to the format name under which Script files its behaviour.
    void Make(sdk::SandboxScript script = {}, services::MobileStoreConfig store = Store()) {
        sdk = std::make_shared<sdk::unityads::SandboxUnityAdsSdk>(
            script, stage,
            std::map<std::string, std::string>{{"Interstitial_Android", "interstitial"},
                                               {"Rewarded_Android", "rewarded"}});
        ads::UnityAdsImplementation::Parts parts;
        parts.sdk = sdk.get();
        parts.signal = &signal;
        parts.appConfig.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = store;
        unity = std::make_shared<ads::UnityAdsImplementation>(parts, host, executor.get());
    }
    static services::MobileStoreConfig Store() {
        services::MobileStoreConfig s;
        s.UnityAds_gameId = "1234567";
        s.UnityAds_useTestMode = true;
        s.UnityAds_idInterstitial = "Interstitial_Android";
        s.UnityAds_idReward = "Rewarded_Android";
        s.UnityAds_idBanner = "Banner_Android";
        // The retry tests are built around these 3 seconds: 2.5 s after a failure there must be no
        // new load, and by 3.5 s there must be one.
        s.UnityAds_waitLoadAfterErrorSeconds = 3;
        return s;
    }
    static sdk::SandboxScript Script(const std::string& format, sdk::SandboxAdScript ad) {
        sdk::SandboxScript s;
        s.ads["unityads"][format] = ad;
        return s;
    }
    // Runs frames until the type is ready and returns false if that takes more than 5 seconds, so
    // callers assert on the result.
    bool Ready(AdsType type) {
        return RunUntil([&] { return unity->IsReadyForShow(type); }, 5);
    }
    // The sandbox ad can be closed only after its own countdown, so this waits up to 6 seconds for
    // zero before pressing. It returns false if the countdown never ends or the press is not
    // accepted.
    bool CloseWhenOffered() {
        if (!RunUntil([&] { return stage->SecondsToClosable() == 0; }, 6)) return false;
        return stage->PressClose();
    }
    int Lines(const std::string& part) const {
        int n = 0;
        for (auto& l : log.infos) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The cast gives null when the entry is not a fullscreen ad, and an index out of range throws.
    ads::UnityAdsFullscreenAdScript* Unit(size_t i) const {
        return dynamic_cast<ads::UnityAdsFullscreenAdScript*>(unity->Ads().at(i));
    }

    enginetest::LogCapture log;
    services::SignalService signal;
    std::shared_ptr<sdk::unityads::SandboxUnityAdsSdk> sdk;
    std::shared_ptr<ads::UnityAdsImplementation> unity;
};

TEST_F(UnityAdsTest, WaitsForTheNetworkThenInitialisesOnceAndLoadsOnlyTheTypesAsked) {
    Make();
    Offline();
    unity->Init({AdsType::Reward, AdsType::Interstitial});
    // Two seconds offline must pass without either the init log line or a call into the SDK; the
    // adapter only reports that it is waiting.
    Run(2);
    EXPECT_TRUE(unity->IsWaiting());
    EXPECT_FALSE(log.HasInfo("UnityAdsImplementation Init"));
    EXPECT_EQ(sdk->Count("initialize"), 0);
    Online();
    ASSERT_TRUE(Ready(AdsType::Interstitial));
    ASSERT_TRUE(Ready(AdsType::Reward));
    // Counted after both ads are ready, so a second initialisation during the loads would show up
    // here.
    EXPECT_EQ(sdk->Count("initialize"), 1);
    EXPECT_TRUE(sdk->TestMode());
    EXPECT_EQ(Lines("Unity Ads initialization complete."), 1) << "the notification and the per-frame check";
    EXPECT_EQ(ads::UnityAdsImplementation::State(), ads::UnityAdsImplementation::InitState::Finished);
    ASSERT_EQ(unity->Ads().size(), 2u);
    // The reward type was asked for first, yet the interstitial comes first: the adapter's own
    // order decides, not the order of the request.
    EXPECT_EQ(unity->Ads()[0]->adsType, AdsType::Interstitial);
    EXPECT_EQ(unity->Ads()[1]->adsType, AdsType::Reward);
    EXPECT_FALSE(unity->IsReadyForShow(AdsType::Banner));
    EXPECT_EQ(sdk->Count("loadBanner"), 0);
    EXPECT_TRUE(log.HasInfo("UnityAds - Interstitial - Init"));
    EXPECT_TRUE(log.HasInfo("UnityAds - Reward - OnLoaded"));
    EXPECT_EQ(unity->Description(), "Standalone " + sdk->Version());
    EXPECT_EQ(unity->PriorityId(), "unityads_standalone");

    // A fresh adapter that has never initialised anything is still refused, because the
    // initialisation state belongs to the class and the first adapter has already moved it to
    // Finished.
    ads::UnityAdsImplementation second({sdk.get(), &signal, {}}, host, executor.get());
    try {
        second.InitUnityAds({});
        ADD_FAILURE() << "a second initialisation must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "UnityAds init error!");
    }
}

TEST_F(UnityAdsTest, ARewardIsGainedOnlyWhenTheAdRanToItsEndAndTheCallbackComesOnceAfterTheClose) {
    for (bool grants : {true, false}) {
        // The test framework has already run SetUp once, so each pass first takes that down and
        // starts with a new SDK and adapter.
        TearDown();
        SetUp();
        sdk::SandboxAdScript ad;
        ad.grantsReward = grants;
        ad.latencySeconds = 0.2;
        Make(Script("rewarded", ad));
        unity->Init(kBootTypes);
        ASSERT_TRUE(Ready(AdsType::Reward));
        std::vector<bool> results;
        unity->ShowReward([&](bool gain) {
            EXPECT_FALSE(stage->IsFullscreenOpen()) << "the callback comes after the ad has closed";
            results.push_back(gain);
        });
        // The ad stops being ready as soon as the show is requested, before it appears on screen,
        // so it cannot be shown twice.
        EXPECT_FALSE(unity->IsReadyForShow(AdsType::Reward)) << "taken by the show";
        // Opening happens on the sandbox's thread, so the execution state is waited for and not
        // read at once.
        ASSERT_TRUE(RunUntil([&] { return unity->IsExecutionNow(AdsType::Reward); }, 1));
        ASSERT_TRUE(CloseWhenOffered());
        ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 1));
        // Half a second more gives a duplicate callback time to arrive before the results are
        // counted.
        Run(0.5);
        ASSERT_EQ(results.size(), 1u) << grants;
        EXPECT_EQ(results[0], grants);
        EXPECT_TRUE(log.HasInfo(std::string("UnityAds - Reward - OnClosed: gain=") + (grants ? "True" : "False")));
        EXPECT_FALSE(unity->IsExecutionNow(AdsType::Reward));
        EXPECT_TRUE(Ready(AdsType::Reward)) << "loaded again after the normal wait";
    }
}

TEST_F(UnityAdsTest, FailuresAreReportedAndRetriedAfterTheErrorWait) {
    struct Case {
        const char* name;
        sdk::SandboxAdScript ad;
        const char* line;
    };
    // The two scripts fail at different stages: without fill the load itself fails, while the
    // other ad loads normally and fails only when it is shown.
    sdk::SandboxAdScript noFill;
    noFill.fill = false;
    sdk::SandboxAdScript showFails;
    showFails.showFails = true;
    showFails.showErrorMessage = "Video player error.";
    const Case cases[] = {
        {"no fill", noFill, "UnityAds - Interstitial - OnLoadFail: 'Interstitial_Android - NO_FILL - No fill.'"},
        {"show fails", showFails,
         "UnityAds - Interstitial - OnFailedToOpen: 'Interstitial_Android - VIDEO_PLAYER_ERROR - Video player error.'"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Make(Script("interstitial", c.ad));
        unity->Init({AdsType::Interstitial});
        int closes = 0;
        // Only the ad that loads can be shown; the unfilled one has failed before a show is
        // possible.
        if (c.ad.fill) {
            ASSERT_TRUE(Ready(AdsType::Interstitial)) << c.name;
            unity->ShowInterstitial([&] { ++closes; });
        }
        ASSERT_TRUE(RunUntil([&] { return log.HasInfo(c.line); }, 3)) << c.name;
        // A failed show still runs the callback once although nothing opened, so the caller is not
        // left waiting. A failed load has no callback to run.
        EXPECT_EQ(closes, c.ad.fill ? 1 : 0) << c.name;
        EXPECT_FALSE(stage->IsFullscreenOpen());
        // Taken right after the failure is logged. The count must hold through 2.5 s and be
        // exactly one higher at 3.5 s, with the wait at 3 s.
        const int loads = sdk->Count("load");
        Run(2.5);
        EXPECT_EQ(sdk->Count("load"), loads) << c.name << ": still in the error wait";
        Run(1);
        EXPECT_EQ(sdk->Count("load"), loads + 1) << c.name << ": loaded again after the error wait";
    }
}

TEST_F(UnityAdsTest, TwoFailuresInOneErrorWaitStartOneReloadAndAShowWithoutAnAdIsIgnored) {
    sdk::SandboxAdScript noFill;
    noFill.fill = false;
    Make(Script("rewarded", noFill));
    unity->Init({AdsType::Reward});
    ASSERT_TRUE(RunUntil([&] { return log.HasInfo("OnLoadFail"); }, 3));
    // The failed load has already scheduled a reload, so this second request falls into a wait
    // that is running and must not start another one.
    Unit(0)->RequestNewAdAfter(3);
    EXPECT_TRUE(Unit(0)->IsReloadPending());
    bool called = false;
    // With no ad loaded the request is dropped: the callback is never called and no show reaches
    // the SDK.
    unity->ShowReward([&](bool) { called = true; });
    const int loads = sdk->Count("load");
    Run(3.5);
    // Two separate timers would have made this loads + 2.
    EXPECT_EQ(sdk->Count("load"), loads + 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(sdk->Count("show"), 0);

    bool rewarded = false;
    // This format is rejected with an exception, unlike the missing ad above, which is ignored
    // quietly. The callback is not called in either case.
    EXPECT_THROW(unity->ShowRewardedInterstitial([&](bool) { rewarded = true; }), std::logic_error);
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(unity->IsReadyForShow(AdsType::RewardedInterstitial));
}

TEST_F(UnityAdsTest, TheBannerIsShownAndHiddenNominallyAndMeasuredByTheDeviceSize) {
    struct Case {
        float dpi;
        engine::Vec2i screen;
        float height;
    };
    // 7 and 5 inches of diagonal at 320 dpi: a 90 and a 50 dp banner.
    for (const Case c : {Case{320, {1344, 1792}, 180}, Case{320, {960, 1280}, 100}}) {
        TearDown();
        log.infos.clear();
        // The base SetUp is called directly because the fixture's own would start the sandbox with
        // the default density and screen before the case could set its own.
        SandboxTest::SetUp();
        Start(c.dpi, c.screen);
        Make();
        unity->Init(kBootTypes);
        ASSERT_TRUE(Ready(AdsType::Banner));
        EXPECT_EQ(unity->GetBannerSize(), (engine::Vec2{0, 0})) << "not shown yet";
        unity->ShowBanner();
        // The second call is refused. The two values logged are whether the banner is already
        // shown and whether its load failed, here True and False.
        unity->ShowBanner();
        EXPECT_TRUE(log.HasInfo("UnityAds - Banner - Can't Show: True, False"));
        EXPECT_TRUE(unity->IsExecutionNow(AdsType::Banner));
        // The size is available right after ShowBanner, before the SDK confirms it. The diagonal
        // is 2240 / 320 = 7 inches in the first case, and 90 dp at 320 dpi is 90 * 320 / 160 = 180
        // pixels; in the second, 50 dp gives 100.
        EXPECT_EQ(unity->GetBannerSize(), (engine::Vec2{static_cast<float>(c.screen.x), c.height}));
        // The confirmation comes later from the SDK, and only then is the strip checked on the
        // stage.
        ASSERT_TRUE(RunUntil([&] { return log.HasInfo("UnityAds - Banner - real SHOWNED"); }, 1));
        EXPECT_TRUE(stage->IsBannerVisible(sdk->BannerStrip()));
        unity->HideBanner();
        unity->HideBanner();
        // The second HideBanner must not count as a hide; it logs the refusal checked below.
        EXPECT_EQ(Lines("UnityAds - Banner - Hide"), 1);
        EXPECT_TRUE(log.HasInfo("UnityAds - Banner - Can't Hide: False"));
        ASSERT_TRUE(RunUntil([&] { return log.HasInfo("UnityAds - Banner - real HIDDEN"); }, 1));
        EXPECT_FALSE(stage->IsBannerVisible(sdk->BannerStrip()));
        EXPECT_EQ(unity->GetBannerSize(), (engine::Vec2{0, 0}));
        EXPECT_EQ(sdk->Count("loadBanner"), 1) << "loaded once, then only shown and hidden";
    }
}

TEST_F(UnityAdsTest, AFailedBannerIsNotAskedForAgain) {
    sdk::SandboxAdScript noFill;
    noFill.fill = false;
    noFill.loadErrorMessage = "No banner.";
    Make(Script("banner", noFill));
    unity->Init({AdsType::Banner});
    ASSERT_TRUE(RunUntil([&] { return log.HasInfo("UnityAds - Banner - OnLoadFailed: 'No banner.'"); }, 3));
    // Twenty seconds is far beyond the 3-second error wait, so a retry like that of the fullscreen
    // ads would have shown up as a second load.
    Run(20);
    EXPECT_EQ(sdk->Count("loadBanner"), 1);
    unity->ShowBanner();
    // The opposite pair to the double show: not shown, but failed.
    EXPECT_TRUE(log.HasInfo("UnityAds - Banner - Can't Show: False, True"));
}

TEST_F(UnityAdsTest, BannerPositionsConvertExceptTheCentreSides) {
    using P = sdk::unityads::BannerPosition;
    // These positions have a direct counterpart in the SDK's enum; the two centre sides tested
    // below have none.
    const std::pair<BannerPos, P> known[] = {
        {BannerPos::TOP_LEFT, P::TopLeft},           {BannerPos::TOP_CENTER, P::TopCenter},
        {BannerPos::TOP_RIGHT, P::TopRight},         {BannerPos::BOTTOM_LEFT, P::BottomLeft},
        {BannerPos::BOTTOM_CENTER, P::BottomCenter}, {BannerPos::BOTTOM_RIGHT, P::BottomRight},
        {BannerPos::CENTER_CENTER, P::Center},
    };
    for (auto [from, to] : known) EXPECT_EQ(ads::UnityAdsBanner::ConvertBannerPos_Glimmer2UnityAds(from), to);
    for (auto [from, name] :
         {std::pair{BannerPos::CENTER_LEFT, "CENTER_LEFT"}, {BannerPos::CENTER_RIGHT, "CENTER_RIGHT"}}) {
        // Caught by hand because the message is checked too: it must name the position that was
        // refused.
        try {
            (void)ads::UnityAdsBanner::ConvertBannerPos_Glimmer2UnityAds(from);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Strange use of '") + name +
                          "' (Can't convert 'Glimmer' BannerPos into 'UnityAds' BannerPosition)");
        }
    }
}

TEST_F(UnityAdsTest, AnAdapterThatGoesBeforeItsAnswersDropsThem) {
    Make();
    unity->Init(kBootTypes);
    // Waits until the load has been requested, so an answer is still on its way when the adapter
    // is destroyed.
    ASSERT_TRUE(RunUntil([&] { return log.HasInfo("UnityAds - Reward - LoadAd"); }, 2));
    unity.reset();
    // The SDK stays alive and has two seconds to answer. Those answers must find the adapter gone
    // and be dropped, so no loaded line may appear.
    Run(2);
    EXPECT_FALSE(log.HasInfo("OnLoaded"));
}

} // namespace
