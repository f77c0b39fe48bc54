// The Google network's adapter over the sandbox SDK (callbacks on the sandbox's own thread) with the
// real ad service above it: the waits for the network and for consent, the request settings, the
// reloads, rewards, the app-open rule, banners, and the ends of an adapter before its work is done.
#include "ads/admob/AdmobImplementation.h"
#include "ads/core/AdsService.h"
#include "ads/support/AdsTestSupport.h"
#include "consent/AdmobConsentImplementation.h"
#include "consent/ConsentService.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "sdk/admob/SandboxAdmobSdk.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "sdk/sandbox/SandboxWorker.h"
#include "services/shared/ISignalService.h"
#include "support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;

// RewardedInterstitial is left out, and the first test relies on that: it expects no request for
// that format and no readiness. The order here is also not the order in which the adapter lists
// its ads.
const std::vector<AdsType> kBootTypes{AdsType::Banner, AdsType::Interstitial, AdsType::Reward, AdsType::AppOpen};

class AdmobTest : public enginetest::SandboxTest {
protected:
    // Some tests call TearDown and SetUp by hand at the start of each loop pass, so the log has to
    // be emptied here. Otherwise HasInfo could find a line left by the pass before and the check
    // would prove nothing.
    void SetUp() override {
        log.infos.clear();
        log.errors.clear();
        SandboxTest::SetUp();
        // The download fails at once (no HTTP client here): the packed copy names the network.
        assets.Write("RemotePriority/remotePriority_gp.json", R"({"ads_priority": ["admob"]})");
        auto sound = std::make_unique<adstest::PauseRecordingAudio>();
        // The raw pointer is taken before the audio object is moved into the engine, which owns it
        // from then on. It is valid until the engine goes in TearDown.
        audio = sound.get();
        StartSandbox(std::move(sound));
    }
    // The order matters. The adapter and the consent implementation hold plain pointers or
    // references to the SDK and the platform, so those two are released after everything that uses
    // them. Running it on a fixture where Make was not called is fine, since resetting an empty
    // pointer does nothing.
    void TearDown() override {
        consentService.reset();
        admob.reset();
        engineInstance.reset(); // the ad service and with it the adapter go first
        sdk.reset();
        platform.reset();
        SandboxTest::TearDown();
    }

    // The consent platform (a decision kept from an earlier run unless `decided` is false), the
    // sandbox SDK and the adapter under the ad service.
    void Make(services::MobileStoreConfig store = {}, sdk::SandboxScript script = {}, bool decided = true) {
        // With a stored decision the adapter can go ahead without a form, so tests that are not
        // about consent need no StartConsent.
        if (decided) script.consent.storedDecision = "consent";
        platform = std::make_shared<sdk::consent::SandboxConsentPlatform>(script.consent, "", stage, "Test");
        sdk = std::make_shared<sdk::admob::SandboxAdmobSdk>(script, stage);
        ads::AdmobImplementation::Parts parts;
        // Parts takes plain pointers. The fixture stays the owner and must outlive the adapter.
        parts.sdk = sdk.get();
        parts.consent = platform.get();
        parts.signal = &signal;
        parts.appConfig.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = store;
        admob = std::make_shared<ads::AdmobImplementation>(parts, host, executor.get());
        serviceObject = engine::Object::Create("Ads");
        service = serviceObject->AddComponent<ads::AdsService>();
        service->Setup(store, {admob}, host);
    }
    // The consent service over the same platform, as the composition makes it.
    void StartConsent() {
        consentService = std::make_unique<consent::ConsentService>();
        consentService->Setup(*executor, *host, std::make_unique<consent::AdmobConsentImplementation>(*platform));
        consentService->Initialize();
    }
    // ShowBanners comes straight after Init, before a network has loaded anything. A test that
    // wants the banner on screen therefore has to hide and show it again once an ad is ready.
    void Boot() {
        service->Init(kBootTypes);
        service->ShowBanners();
    }
    // Returns copies in request order, so the result stays valid while the SDK goes on adding
    // requests. The format is the sandbox's own string, such as "interstitial" or "appOpen", not
    // an AdsType.
    std::vector<sdk::admob::SandboxAdmobSdk::Request> RequestsOf(const std::string& format) const {
        std::vector<sdk::admob::SandboxAdmobSdk::Request> out;
        for (auto& r : sdk->Requests())
            if (r.format == format) out.push_back(r);
        return out;
    }
    // A frame runs between down and up, so the engine handles them as two steps of one press. The
    // up event is a copy of the down event and keeps its position.
    void Press(engine::Vec2 topLeftPixels) {
        engine::RawEvent down;
        down.type = engine::RawEvent::Type::PointerDown;
        down.position = topLeftPixels;
        engine::Input::Inject(down);
        Frames(1);
        engine::RawEvent up = down;
        up.type = engine::RawEvent::Type::PointerUp;
        engine::Input::Inject(up);
        Frames(1);
    }
    // Waits up to six seconds for the countdown to reach zero, then presses. False means either
    // that the close was not offered in time or that the press was refused.
    bool CloseWhenOffered() {
        if (!RunUntil([&] { return stage->SecondsToClosable() == 0; }, 6)) return false;
        return stage->PressClose();
    }

    // Text for failure messages. The empty check is needed because front() on an empty vector is
    // undefined.
    std::string FirstError() const { return log.errors.empty() ? std::string() : log.errors.front(); }

    enginetest::LogCapture log;
    adstest::PauseRecordingAudio* audio = nullptr;
    services::SignalService signal;
    std::shared_ptr<sdk::consent::SandboxConsentPlatform> platform;
    std::shared_ptr<sdk::admob::SandboxAdmobSdk> sdk;
    std::shared_ptr<ads::AdmobImplementation> admob;
    std::unique_ptr<consent::ConsentService> consentService;
    // Both pointers below belong to the engine. They are set by Make and dangle once the engine is
    // reset or the object destroyed, until the next Make.
    engine::Object* serviceObject = nullptr;
    ads::AdsService* service = nullptr;
};

TEST_F(AdmobTest, OfflineThenWithoutConsentNothingIsRequestedUntilBothAllow) {
    Make({}, {}, false);
    // The network goes away before Boot, so the adapter meets both obstacles at once. The test
    // then lifts them one at a time: first the network, then consent.
    Offline();
    StartConsent();
    Boot();
    Run(3);
    EXPECT_FALSE(log.HasInfo("AdmobImplementation Init")) << "offline";
    EXPECT_TRUE(stage->IsConsentFormOpen()) << "the consent flow does not wait for the network";
    Online();
    Run(3);
    EXPECT_FALSE(log.HasInfo("AdmobImplementation Init")) << "no decision yet";
    EXPECT_EQ(sdk->Initializations(), 0);
    EXPECT_TRUE(sdk->Requests().empty());

    stage->PressConsentButton("consent");
    // Readiness is asked of the service and not of the adapter, which shows that the ad has come
    // through both layers.
    ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Interstitial); }, 5));
    EXPECT_EQ(sdk->Initializations(), 1);
    EXPECT_TRUE(service->IsReadyForShow_RealAd(AdsType::Reward));
    EXPECT_FALSE(admob->IsReadyForShow(AdsType::RewardedInterstitial)) << "not among the boot types";
    EXPECT_FALSE(admob->IsReadyForShow(AdsType::AppOpen)) << "Admob_useAppOpen is off";
    EXPECT_TRUE(RequestsOf("appOpen").empty());
    EXPECT_TRUE(RequestsOf("rewardedInterstitial").empty());
    ASSERT_EQ(admob->Ads().size(), 4u);
    // The adapter keeps its own order: Banner stands first in kBootTypes but third here.
    EXPECT_EQ(admob->Ads()[0]->adsType, AdsType::Interstitial);
    EXPECT_EQ(admob->Ads()[2]->adsType, AdsType::Banner);
}

TEST_F(AdmobTest, RequestsCarryTheExtrasAndTheTagTheStoreAsksFor) {
    for (bool children : {true, false}) {
        // The framework has already run SetUp for the first pass, so each pass first takes that
        // fixture down and builds a new one. The last pass is cleaned up by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        services::MobileStoreConfig store;
        store.Admob_useNpa = children;
        store.Admob_useMaxContentRatingG = children;
        store.Admob_useSetTagForChildDirectedTreatmentTrue = children;
        // Test devices are set on one pass only, so the logged count has to follow the config: 0
        // for children, 2 otherwise.
        if (!children) store.Admob_testDevices = {"dev-1", "dev-2"};
        Make(store);
        Boot();
        ASSERT_TRUE(RunUntil([&] { return admob->IsReadyForShow(AdsType::Interstitial); }, 5)) << children;
        ASSERT_FALSE(sdk->Requests().empty());
        for (const auto& r : sdk->Requests()) {
            // Banner view requests are not compared; the extras are checked on the other formats.
            if (r.format == "bannerView") continue;
            const std::map<std::string, std::string> expected =
                children ? std::map<std::string, std::string>{{"npa", "1"}, {"max_ad_content_rating", "G"}}
                         : std::map<std::string, std::string>{};
            EXPECT_EQ(r.request.extras, expected) << r.format;
        }
        const auto configuration = sdk->Configuration();
        ASSERT_TRUE(configuration);
        // Without the setting the tag has to be absent. An explicit false would be a different
        // answer, and comparing with nullopt tells the two apart.
        EXPECT_EQ(configuration->tagForChildDirectedTreatment, children ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(configuration->testDeviceIds, store.Admob_testDevices);
        EXPECT_TRUE(
            log.HasInfo(std::string("AdMob: mobileStoreConfig.Admob_testDevicesCnt = ") + (children ? "0" : "2")));
    }
}

TEST_F(AdmobTest, AFailedLoadIsRetriedAfterTheErrorDelay) {
    sdk::SandboxScript script;
    // Only the interstitial fails to fill. The rewarded ad keeps its default script, so it can
    // show at the end that one failing unit does not stall another.
    script.ads["admob"]["interstitial"].fill = false;
    script.ads["admob"]["interstitial"].loadErrorMessage = "No fill.";
    Make({}, script);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return log.HasInfo("Admob - Interstitial - OnLoadFail: 'No fill.'"); }, 5));
    EXPECT_EQ(RequestsOf("interstitial").size(), 1u);
    Run(14);
    EXPECT_EQ(RequestsOf("interstitial").size(), 1u) << "Admob_waitLoadAfterErrorSeconds = 15";
    // 14 s and 1.5 s make 15.5 s since the failure was seen, just past the 15 s delay, so exactly
    // one retry is due.
    Run(1.5f);
    EXPECT_EQ(RequestsOf("interstitial").size(), 2u);
    EXPECT_FALSE(admob->IsReadyForShow(AdsType::Interstitial));
    EXPECT_TRUE(admob->IsReadyForShow(AdsType::Reward)) << "the other units are not held back";
}

TEST_F(AdmobTest, ARewardComesOnlyWhenTheSandboxGrantsItAndTheCloseComesAfterIt) {
    for (bool grants : {true, false}) {
        TearDown();
        SetUp();
        sdk::SandboxScript script;
        script.ads["admob"]["rewarded"].grantsReward = grants;
        Make({}, script);
        Boot();
        ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Reward); }, 5));
        std::optional<bool> result;
        std::vector<bool> focus; // the SDK's screen takes the focus from the game, and gives it back
        // Declared after the list it writes to, so it is destroyed first, and it ends with the
        // loop pass, before the next TearDown takes the engine away.
        engine::Subscription focusWatch =
            engine::Engine::Get().OnFocus().Subscribe([&](bool f) { focus.push_back(f); });
        service->ShowReward([&](bool earned) { result = earned; });
        ASSERT_TRUE(RunUntil([&] { return admob->IsExecutionNow(AdsType::Reward); }, 1));
        EXPECT_TRUE(audio->paused) << "the game is quiet under the ad";
        EXPECT_TRUE(stage->IsFullscreenOpen());
        EXPECT_NE(stage->GetObject()->FindChild("SandboxCanvas/TestAd_Admob_Rewarded"), nullptr);
        ASSERT_TRUE(CloseWhenOffered()) << "closable within 5 seconds";
        // This tests that the optional is still empty, meaning the callback has not run. It says
        // nothing about the reward itself, which is compared once a value has arrived.
        EXPECT_FALSE(result) << "the close comes back through the main thread";
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 1));
        EXPECT_EQ(*result, grants);
        EXPECT_FALSE(audio->paused);
        // Exactly one loss and one return of focus, in that order. A repeated or missing event
        // would change the list.
        EXPECT_EQ(focus, (std::vector<bool>{false, true}));
        EXPECT_EQ(stage->GetObject()->FindChild("SandboxCanvas/TestAd_Admob_Rewarded"), nullptr) << "the window went";
        EXPECT_EQ(log.HasInfo("Admob - Reward - OnEarnedReward "), grants);
        EXPECT_TRUE(log.HasInfo(std::string("Admob - Reward - HandleOnClose: gain=") + (grants ? "True" : "False")));
        if (!grants) {
            EXPECT_TRUE(log.HasInfo("Admob - Reward - OnClosed: No reward! WAIT!"));
        }
        // The next ad loads a second after a normal close.
        EXPECT_FALSE(admob->IsReadyForShow(AdsType::Reward));
        // The limit leaves room for the one-second pause and for the load that follows it.
        EXPECT_TRUE(RunUntil([&] { return admob->IsReadyForShow(AdsType::Reward); }, 2.5f));
        // The service logs this error when a type is resumed that nobody has paused. Its absence
        // shows that the guard was released once and not twice.
        EXPECT_FALSE(log.HasError("can't resume")) << FirstError();
    }
}

TEST_F(AdmobTest, TheAppOpenAdWaitsWhileAnotherFullScreenAdIsUp) {
    services::MobileStoreConfig store;
    store.Admob_useAppOpen = true;
    Make(store);
    Boot();
    // Both ads must be loaded first. Otherwise a missing app-open ad could be mistaken for one
    // that was held back.
    ASSERT_TRUE(RunUntil(
        [&] { return admob->IsReadyForShow(AdsType::AppOpen) && admob->IsReadyForShow(AdsType::Interstitial); }, 5));
    bool closed = false;
    service->ShowInterstitial([&] { closed = true; });
    // Raising the engine's pause signal by hand stands for a trip to the background and back while
    // the interstitial is still up.
    engine::Engine::Get().OnPause().Raise(true);
    engine::Engine::Get().OnPause().Raise(false); // back in the foreground
    ASSERT_TRUE(RunUntil([&] { return log.HasInfo("Admob - AppOpen - App State is 'Foreground' - PAUSED!"); }, 1));
    EXPECT_TRUE(log.HasInfo("App State is 'Background' - no actions"));
    EXPECT_FALSE(admob->IsExecutionNow(AdsType::AppOpen));
    ASSERT_TRUE(CloseWhenOffered());
    ASSERT_TRUE(RunUntil([&] { return closed; }, 1));
    EXPECT_FALSE(admob->AppOpen_IsPaused());

    // This time nothing else is on screen, so the same foreground signal that was ignored before
    // has to open the ad.
    engine::Engine::Get().OnPause().Raise(false);
    ASSERT_TRUE(RunUntil([&] { return admob->IsExecutionNow(AdsType::AppOpen); }, 1));
    EXPECT_TRUE(log.HasInfo("App State is 'Foreground' - SHOW!"));
    EXPECT_TRUE(service->IsAnyFullscreenAdsShowing());
    EXPECT_TRUE(service->IsBannerPaused()) << "an app-open ad hides the banner";
    ASSERT_TRUE(CloseWhenOffered());
    ASSERT_TRUE(RunUntil([&] { return !service->IsAnyFullscreenAdsShowing(); }, 1));
    EXPECT_FALSE(service->IsBannerPaused());
}

TEST_F(AdmobTest, TheBannerIsShownHiddenAndMeasuredAtItsRealHeight) {
    Make();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return admob->IsReadyForShow(AdsType::Banner); }, 5));
    EXPECT_FALSE(service->IsBannerShowed()) << "nothing was ready when the banners were let go";
    // A banner that loads after ShowBanners is not picked up by itself here. Hiding and showing
    // makes the service choose again, now with a ready ad.
    service->HideBanners();
    service->ShowBanners();
    ASSERT_TRUE(service->IsBannerShowed());
    const auto size = sdk->AnchoredAdaptiveBannerSize(engine::Screen::Width());
    // The expected height is the SDK's adaptive height for this screen width plus 25, so an ad 50
    // high is reported as 75.
    EXPECT_EQ(service->GetBannerSize(), (engine::Vec2{static_cast<float>(size.width), size.height + 25.f}));
    EXPECT_GE(size.height, 50);
    service->HideBanners();
    EXPECT_EQ(service->GetBannerSize(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(log.HasInfo("Admob - Banner - Hide"));
    // Called on the adapter directly, past the service, with the banner already hidden. The second
    // hide has nothing to do and only leaves a log line.
    admob->HideBanner();
    EXPECT_TRUE(log.HasInfo("Admob - Banner - Can't Hide: False"));
    // A position without a counterpart in the SDK is refused with an exception rather than mapped
    // to a neighbour.
    EXPECT_THROW(ads::AdmobBanner::ConvertBannerPos_Glimmer2Admob(ads::BannerPos::CENTER_LEFT), std::invalid_argument);
    EXPECT_EQ(ads::AdmobBanner::ConvertBannerPos_Glimmer2Admob(ads::BannerPos::TOP_CENTER),
              sdk::admob::AdPosition::Top);
}

TEST_F(AdmobTest, TheSdkStartsOncePerRun) {
    Make();
    // Boot is left out on purpose, since the adapter would otherwise start the SDK itself. A null
    // callback is accepted: the state still reaches Finished below.
    admob->InitAdmob(nullptr);
    EXPECT_EQ(ads::AdmobImplementation::State(), ads::AdmobImplementation::InitState::Started);
    try {
        // The second call comes while the first start is still running, and it has to throw. The
        // wait afterwards shows that the refused call did not disturb the first one.
        admob->InitAdmob(nullptr);
        ADD_FAILURE() << "a second start";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AdMob init error!");
    }
    ASSERT_TRUE(
        RunUntil([] { return ads::AdmobImplementation::State() == ads::AdmobImplementation::InitState::Finished; }, 2));
}

TEST_F(AdmobTest, AnAdapterThatEndsBeforeItsWorkIsDoneDropsWhatComesLater) {
    // Disposed while it waits for consent; ended while the SDK starts; ended while loads run.
    const struct {
        const char* when;
        // The lambdas capture the fixture and read its members when called, so each pass sees the
        // adapter and SDK that its own Make has just built.
        std::function<bool()> reached;
    } cases[] = {
        {"waiting", [this] { return admob->IsWaiting(); }},
        {"starting", [this] { return sdk->Initializations() == 1; }},
        {"loading", [this] { return !sdk->Requests().empty(); }},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        sdk::SandboxScript script;
        // Half a second of latency keeps the loads open long enough to end the adapter in the
        // middle of them.
        script.ads["admob"]["all"].latencySeconds = 0.5;
        // Waiting: for a consent decision that does not come.
        Make({}, script, std::string(c.when) != "waiting");
        Boot();
        ASSERT_TRUE(RunUntil(c.reached, 3)) << c.when;
        admob->Dispose();
        engine::Destroy(serviceObject); // the service, and with it the adapter
        // Drops the fixture's own reference, which would otherwise keep the adapter alive after
        // the service has gone. The SDK stays, so its worker can still be examined below.
        admob.reset();
        // Four times the load latency, so a late result would have had time to reach the log.
        Run(2);
        EXPECT_FALSE(log.HasInfo("OnLoaded")) << c.when;
        EXPECT_EQ(sdk->Worker().Pending(), 0u) << c.when << ": its SDK's thread was ended with it";
    }
}

TEST_F(AdmobTest, APressOnTheSandboxAdIsItsOwnButOneThatGetsThroughEndsTheGuard) {
    for (bool losesWindow : {false, true}) {
        TearDown();
        SetUp();
        sdk::SandboxScript script;
        script.ads["admob"]["interstitial"].losesWindow = losesWindow;
        Make({}, script);
        Boot();
        ASSERT_TRUE(RunUntil([&] { return admob->IsReadyForShow(AdsType::Interstitial); }, 5));
        service->ShowInterstitial(nullptr);
        // Past the first ten seconds, in which the service's emergency release ignores presses.
        Run(10.5f);
        EXPECT_EQ(stage->IsFullscreenOpen(), !losesWindow);
        // With the ad's window up, the press lands on the window and the guard stays. With the
        // window lost, it reaches the game and the guard lets go, which also brings the sound
        // back.
        Press({540, 1200});
        EXPECT_EQ(log.HasInfo("Clicked in emergency cor"), losesWindow) << losesWindow;
        EXPECT_EQ(audio->paused, !losesWindow);
        if (!losesWindow) {
            // No wait is needed here: 10.5 s have passed and the close is offered within five.
            ASSERT_TRUE(stage->PressClose());
            ASSERT_TRUE(RunUntil([&] { return !audio->paused; }, 1));
        }
        EXPECT_FALSE(log.HasError("can't resume")) << FirstError();
    }
}

} // namespace
