// The ad service with adapters the test drives: selection by priority, pausing by suspenders, the
// interstitial cooldown, the full-screen guard, app-open ads, banners and the start-up phases.
#include "ads/core/AdsService.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsBannerSize.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoAdsWindowBanner.h"
#include "ads/support/AdsTestSupport.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/testing/FakeReachability.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/config/AppConfigProvider.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using adstest::TestAdapter;

// The types handed to Init. RewardedInterstitial is not among them, yet a test below can still
// show one, because the test adapter reports whatever is put in its ready set.
const std::vector<AdsType> kBootTypes{AdsType::Banner, AdsType::Interstitial, AdsType::Reward, AdsType::AppOpen};

// One store with default settings and one cross-promo app for the backfill. The app id has to
// match the packed file name and the AppId that SetUp writes, or the backfill would find no data
// for it.
services::AppConfig Config() {
    services::AppConfig c;
    c.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = {};
    c.CrossPromoConfig.AvailableCrossPromos[services::StoreId::DEFAULT] = {"test.promo"};
    return c;
}

class AdsServiceTest : public enginetest::EngineTest {
protected:
    // Only the assets are written here; the engine starts in Make. A test that needs another
    // priority list or other settings can therefore overwrite the files first.
    void SetUp() override {
        EngineTest::SetUp();
        // The download fails at once (no HTTP client here), so the packed copy decides.
        assets.Write("RemotePriority/remotePriority_gp.json", R"({"ads_priority": ["net_a", "net_b"]})");
        assets.Write("AppConfig/BackFill/test.promo.json", R"({"AppId": "test.promo"})");
    }

    // The service with net_a, net_b (real, priority from the packed copy) and the backfill adapter on
    // a view holding one banner window.
    void Make(services::MobileStoreConfig store = {}) {
        engine::Platform p;
        auto reach = std::make_unique<engine::FakeReachability>();
        // The same pattern as for the audio below: keep a plain pointer for the test to drive,
        // then move the object into the platform, which the engine takes over.
        reachability = reach.get();
        p.reachability = std::move(reach);
        auto sound = std::make_unique<adstest::PauseRecordingAudio>();
        audio = sound.get();
        p.audio = std::move(sound);
        StartEngine(std::move(p));

        host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
        engine::Object* canvas = engine::Object::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Expand;
        view = canvas->AddComponent<ads::CrossPromoAdsView>();
        engine::Object* strip = engine::Object::Create("Banner_Top", canvas);
        strip->AddComponent<engine::RectTransform>();
        banner = strip->AddComponent<ads::CrossPromoAdsWindowBanner>();
        // The window needs its type and its config provider before the view gets it, as the view
        // works with the windows listed in _adsWindows.
        banner->_adsType = AdsType::Banner;
        banner->Construct(provider);
        strip->AddComponent<ads::CrossPromoAdsBannerSize>()->_bannerHeight = 168;
        // The strip starts inactive, so an active strip later on proves that the service showed
        // it.
        strip->SetActive(false);
        view->_adsWindows = {banner};

        backfill = std::make_shared<ads::BackFillImplementation>(view);
        service = engine::Object::Create("Ads")->AddComponent<ads::AdsService>();
        service->_crossPromoAdsView = view;
        // The test keeps its own shared pointers to a and b, so it can set what they have ready
        // and end their ads at any moment.
        service->Setup(store, {a, b, backfill}, host);
    }
    // Init and let the priority list arrive.
    void Boot() {
        service->Init(kBootTypes);
        Frames(3);
    }
    // Both values are seconds and both are plain ints, so mind the order: Store(30, 0) checks the
    // banner every 30 s and has no cooldown.
    static services::MobileStoreConfig Store(int bannerCheck, int cooldown) {
        services::MobileStoreConfig s;
        s.BannerCheckDelaySeconds = bannerCheck;
        s.InterstitialColdownSeconds = cooldown;
        return s;
    }
    // The ids in order of priority, front first. These are the display ids such as "NetA", while
    // the packed list names the same adapters by their keys, such as "net_a".
    std::vector<std::string> Used() const {
        std::vector<std::string> out;
        for (auto& i : service->UsedImplementations()) out.push_back(i->ImplId());
        return out;
    }
    // Reads the strip's own active flag, which is what showing and hiding change, and not the
    // state of its parents.
    bool BannerWindowShown() const { return banner->GetObject()->ActiveSelf(); }

    services::AppConfigProvider provider{Config()};
    std::shared_ptr<TestAdapter> a = std::make_shared<TestAdapter>("NetA", "net_a");
    std::shared_ptr<TestAdapter> b = std::make_shared<TestAdapter>("NetB", "net_b");
    std::shared_ptr<ads::BackFillImplementation> backfill;
    // The plain pointers below belong to the engine and are set anew by each Make. They must not
    // be used after the engine is reset.
    engine::FakeReachability* reachability = nullptr;
    adstest::PauseRecordingAudio* audio = nullptr;
    services::GlobalCoroutinePlayer* host = nullptr;
    ads::CrossPromoAdsView* view = nullptr;
    ads::CrossPromoAdsWindowBanner* banner = nullptr;
    ads::AdsService* service = nullptr;
    enginetest::LogCapture log;
};

TEST_F(AdsServiceTest, StartsWithTheBackfillAloneThenPutsTheAllowedNetworksInFront) {
    Make();
    // Must come before Init, or the packed list would be there within the next frames and the
    // backfill-only phase could not be seen.
    reachability->Set(engine::NetworkReachability::NotReachable); // the list can't arrive yet
    a->ready = {AdsType::Reward};
    service->Init(kBootTypes);
    Frames(3);
    EXPECT_EQ(Used(), std::vector<std::string>{"BackFill"});
    EXPECT_EQ(a->initCalls, 0) << "real networks wait for the list (or its time-out)";
    // The two questions differ on purpose: the plain one already says yes, while the one about
    // real ads says no until an allowed network is in use.
    EXPECT_TRUE(service->IsReadyForShow(AdsType::Reward));
    EXPECT_FALSE(service->IsReadyForShow_RealAd(AdsType::Reward));

    reachability->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frames(2);
    // The networks stand in the order of the packed list, and the backfill is kept behind them.
    EXPECT_EQ(Used(), (std::vector<std::string>{"NetA", "NetB", "BackFill"}));
    EXPECT_EQ(a->initCalls, 1);
    EXPECT_EQ(a->initTypes, kBootTypes);
    EXPECT_TRUE(service->IsReadyForShow_RealAd(AdsType::Reward));
    EXPECT_TRUE(log.HasInfo("RemotePriority.Process DONE"));
    EXPECT_EQ(service->Implementations().size(), 3u);
}

TEST_F(AdsServiceTest, RemovedNetworksAreNeverUsed) {
    // Replaces the list from SetUp before the engine starts. net_a is no longer in it and has to
    // end up among the unused adapters.
    assets.Write("RemotePriority/remotePriority_gp.json", R"({"ads_priority": ["net_b"]})");
    Make();
    // Both have a reward ready, so it is the list and not readiness that decides between them.
    a->ready = b->ready = {AdsType::Reward};
    Boot();
    EXPECT_EQ(Used(), (std::vector<std::string>{"NetB", "BackFill"}));
    ASSERT_EQ(service->UnusedImplementations().size(), 1u);
    EXPECT_EQ(service->UnusedImplementations()[0], a);
    EXPECT_EQ(a->initCalls, 0) << "a fast answer initialises only the allowed networks";
    service->ShowReward(nullptr);
    EXPECT_EQ(a->rewardShows, 0);
    EXPECT_EQ(b->rewardShows, 1);
}

TEST_F(AdsServiceTest, ShowsPickTheFirstReadyAdapterAndReportItsResult) {
    Make();
    Boot();
    b->ready = {AdsType::Reward, AdsType::RewardedInterstitial};
    std::vector<bool> results;
    service->ShowReward([&](bool earned) { results.push_back(earned); });
    EXPECT_EQ(b->rewardShows, 1);
    EXPECT_TRUE(service->IsAnyFullscreenAdsShowing());
    EXPECT_TRUE(audio->paused);
    b->EndReward(true);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());
    EXPECT_FALSE(audio->paused);

    // b still has this type ready. Now that a has it too, a must win, because it stands further
    // forward.
    a->ready = {AdsType::RewardedInterstitial};
    service->ShowRewardedInterstitial([&](bool earned) { results.push_back(earned); });
    EXPECT_EQ(a->rewardedInterstitialShows, 1) << "the front adapter wins";
    a->EndReward(false);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    // Nothing ready for the type: the callback answers false at once.
    b->ready.clear();
    a->ready.clear();
    service->ShowRewardedInterstitial(nullptr); // a null callback is fine
    service->ShowReward([&](bool earned) { results.push_back(earned); });
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(b->rewardShows, 1);
}

TEST_F(AdsServiceTest, RequestsBeforeInitAnswerAtOnce) {
    Make();
    int rewards = 0, interstitials = 0;
    // The sum records both the answer and the number of calls: 1 is a single false, 2 would be two
    // of them, and a true would add 10.
    service->ShowReward([&](bool earned) { rewards += earned ? 10 : 1; });
    service->ShowInterstitial([&] { ++interstitials; });
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(service->IsReadyForShow(AdsType::Banner));
}

TEST_F(AdsServiceTest, InterstitialCooldownRunsInRealTimeFromTheClose) {
    Make(Store(30, 30));
    Boot();
    a->ready = {AdsType::Interstitial};
    int closed = 0;
    service->ShowInterstitial([&] { ++closed; });
    ASSERT_EQ(a->interstitialShows, 1);
    // Time on screen must not count. If the cooldown ran from the show, 15 of its 30 s would
    // already be used up at the close, and the timer check below would fail.
    Frames(60, 0.25f); // 15 s with the ad on screen
    a->EndInterstitial();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(service->IsInterstitialOnCooldown());

    engine::Time::SetTimeScale(0); // the cooldown ignores the game's time scale
    Frames(4, 0.1f);
    // Four frames of 0.1 s take 0.4 s off the 30, even with the time scale at zero.
    EXPECT_NEAR(service->InterstitialTimer(), 29.6f, 1e-3f);
    service->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 2) << "answered at once";
    EXPECT_EQ(a->interstitialShows, 1);
    // The log drops the fraction: 29.6 s left is printed as 29.
    EXPECT_TRUE(log.HasInfo("Trying to show Interstitial Ads, but he in a rest. Cooldown (29)."));

    // 300 frames of 0.1 s are 30 s, a little more than the 29.6 s still to run.
    Frames(300, 0.1f);
    EXPECT_FALSE(service->IsInterstitialOnCooldown());
    service->ShowInterstitial(nullptr);
    EXPECT_EQ(a->interstitialShows, 2);
    // The time scale is global state, so it is put back before the test ends.
    engine::Time::SetTimeScale(1);
}

TEST_F(AdsServiceTest, NoInterstitialInTheLaunchGraceWhoeverAsks) {
    // Counted from the run's first frame; a refused request is answered at once, as a paused one.
    assets.Write("settings.json", R"({"interstitialLaunchGraceSeconds": 30})");
    Make();
    Boot();
    a->ready = {AdsType::Interstitial, AdsType::Reward};
    int closed = 0;
    service->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(a->interstitialShows, 0);
    EXPECT_FALSE(service->IsInterstitialOnCooldown()) << "a refused show starts no cooldown";
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());
    // Starts as true so that the false passed by EndReward can be told from a callback that did
    // not run.
    bool earned = true;
    service->ShowReward([&](bool e) { earned = e; });
    EXPECT_EQ(a->rewardShows, 1) << "a rewarded ad is the child's own choice";
    a->EndReward(false);
    EXPECT_FALSE(earned);

    // 116 frames of 0.25 s make 29 s, still inside the 30 s grace; the five frames further down
    // add 1.25 s and pass it.
    Frames(29 * 4, 0.25f);
    service->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(a->interstitialShows, 0) << "29 s in";
    Frames(5, 0.25f);
    service->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(a->interstitialShows, 1) << "after it the usual rules hold";
    // Two refused requests were answered at once, and the third is still open because its ad is on
    // screen. Closing that ad brings the count to 3.
    EXPECT_EQ(closed, 2);
    a->EndInterstitial();
    EXPECT_EQ(closed, 3);
}

TEST_F(AdsServiceTest, ATypeStaysPausedWhileAnySuspenderHoldsIt) {
    Make();
    Boot();
    service->ShowBanners();
    ASSERT_TRUE(service->IsBannerShowed());
    // Only the addresses matter. The service tells suspenders apart by pointer, so two separate
    // variables are two separate callers.
    int x = 0, y = 0; // two callers' identities
    service->Pause(AdsType::Banner, &x);
    service->Pause(AdsType::Banner, &y);
    // Takes away the hold of x alone. The banner stays hidden until y, the last holder, lets go as
    // well.
    service->Resume(AdsType::Banner, &x);
    EXPECT_TRUE(service->IsBannerPaused());
    EXPECT_FALSE(service->IsBannerShowed());
    EXPECT_FALSE(BannerWindowShown());
    service->Resume(AdsType::Banner, &y);
    EXPECT_FALSE(service->IsBannerPaused());
    // Nobody called ShowBanners again: the earlier wish to show is kept through the pause and
    // takes effect when the last hold ends.
    EXPECT_TRUE(service->IsBannerShowed());
    EXPECT_TRUE(BannerWindowShown());

    // Rewards paused by a caller answer false even with an adapter ready.
    b->ready = {AdsType::Reward};
    service->Pause(AdsType::Reward, &x);
    // Starts as true so that the immediate false is visible.
    bool result = true;
    service->ShowReward([&](bool earned) { result = earned; });
    EXPECT_FALSE(result);
    EXPECT_EQ(b->rewardShows, 0);
    service->Resume(AdsType::Reward, &x);

    // Resumes that match no pause.
    service->Resume(AdsType::Reward, &x);
    EXPECT_TRUE(log.HasError("AdsService can't resume 'Reward'. Because it's not paused earlier."));
    service->Pause(AdsType::Reward, &x);
    service->Resume(AdsType::Reward, &y);
    EXPECT_TRUE(log.HasInfo("AdsService can't resume 'Reward'. Because it's not paused earlier by this suspender."));
    EXPECT_TRUE(service->IsBannerShowed());
}

TEST_F(AdsServiceTest, TheBKeyTogglesTheBannerPauseInADevelopmentBuildOnly) {
    // The key is released in a frame of its own, so that the next call is a new press and not a
    // key still held.
    auto pressB = [&] {
        engine::RawEvent e;
        e.type = engine::RawEvent::Type::KeyDown;
        e.key = engine::KeyCode::B;
        engine::Input::Inject(e);
        Frames(1);
        e.type = engine::RawEvent::Type::KeyUp;
        engine::Input::Inject(e);
        Frames(1);
    };
    for (const bool development : {true, false}) {
        // Make starts a new engine, so the one from the pass before has to go first. The build
        // flag is set before Make so that the new engine starts with it.
        engineInstance.reset();
        developmentBuild = development;
        Make();
        Boot();
        service->ShowBanners();
        ASSERT_TRUE(service->IsBannerShowed());
        pressB();
        // In a development build the first press pauses and the second resumes. In any other build
        // both presses leave the banner as it was.
        EXPECT_EQ(service->IsBannerPaused(), development) << development;
        EXPECT_EQ(service->IsBannerShowed(), !development) << development;
        pressB();
        EXPECT_FALSE(service->IsBannerPaused()) << development;
        EXPECT_TRUE(service->IsBannerShowed()) << development;
    }
}

TEST_F(AdsServiceTest, HidingTwiceNeedsOneShow) {
    Make();
    Boot();
    service->ShowBanners();
    service->HideBanners();
    // Hiding is a pause by one fixed suspender. The second hide finds its own hold already there,
    // adds nothing and only logs, which is why a single show undoes both.
    service->HideBanners();
    EXPECT_EQ(adstest::CountLines(log.infos,
                                  "AdsService can't pause 'Banner'. Because it's alredy paused by this suspender!"),
              1u);
    service->ShowBanners();
    EXPECT_TRUE(service->IsBannerShowed());
    EXPECT_TRUE(BannerWindowShown());
    int raised = 0;
    const auto subscription = service->OnBannerStateUpdated().Subscribe([&] { ++raised; });
    service->HideBanners();
    service->ShowBanners();
    // One event for the hide and one for the show.
    EXPECT_EQ(raised, 2);
}

TEST_F(AdsServiceTest, BannerNotReadyAtShowWaitsForTheNextHideAndShow) {
    Make();
    reachability->Set(engine::NetworkReachability::NotReachable);
    // No backfill in this set, so nothing has a banner at first.
    service->Setup({}, {a, b}, host);
    service->Init(kBootTypes);
    // The connection returns only after Init, and the following frames let the priority list
    // arrive, so a and b are in use when the banner is asked for.
    reachability->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frames(3);
    service->ShowBanners();
    EXPECT_FALSE(service->IsBannerShowed());
    b->ready = {AdsType::Banner};
    Frames(120, 1.f); // two minutes: the re-selection only runs while a banner is shown
    EXPECT_FALSE(service->IsBannerShowed());
    EXPECT_EQ(b->bannerShows, 0);
    // The pair of calls forces a fresh choice, and this one finds the banner that b has had ready
    // all along.
    service->HideBanners();
    service->ShowBanners();
    EXPECT_TRUE(service->IsBannerShowed());
    EXPECT_EQ(b->bannerShows, 1);
}

TEST_F(AdsServiceTest, ReSelectionMovesTheBannerToAHigherPriorityAtTheNextCheck) {
    Make(Store(30, 0));
    Boot();
    service->ShowBanners();
    ASSERT_TRUE(BannerWindowShown()) << "the backfill banner is up first";
    // The strip's 168 units are measured on a 1920-high layout and scaled to the real screen: on a
    // screen 2400 high they would be 210 pixels.
    EXPECT_EQ(service->GetBannerSize().y, 168.f * engine::Screen::Height() / 1920.f);

    b->ready = {AdsType::Banner};
    Frames(10, 1.f);
    EXPECT_EQ(b->bannerShows, 0) << "not before the check period";
    // 10 s and 25 s make 35 s, so the 30 s check has run once by now.
    Frames(25, 1.f);
    EXPECT_EQ(b->bannerShows, 1);
    EXPECT_FALSE(BannerWindowShown()) << "the backfill strip was hidden";
    EXPECT_TRUE(service->IsBannerShowed());
    // The size now comes from the test adapter, which reports a plain 168 with no scaling to the
    // screen.
    EXPECT_EQ(service->GetBannerSize().y, 168.f);

    // An equal priority (the same adapter) keeps the banner; a higher one takes it.
    Frames(60, 1.f);
    EXPECT_EQ(b->bannerShows, 1);
    EXPECT_EQ(b->bannerHides, 0);
    a->ready = {AdsType::Banner};
    // More than one whole period, so a check falls inside it wherever the last one was.
    Frames(33, 1.f);
    EXPECT_EQ(a->bannerShows, 1);
    EXPECT_EQ(b->bannerHides, 1);
}

TEST_F(AdsServiceTest, WithoutAMobileStoreTheBannerCheckRunsEverySixtySeconds) {
    // Config() has no entry for this store, so the fallback values come back. A store that has an
    // entry keeps its own, as the 45 below shows.
    const auto store = ads::AdsService::StoreConfigFor(services::StoreId::STORE_AMAZON, Config());
    EXPECT_EQ(store.BannerCheckDelaySeconds, 60);
    EXPECT_EQ(store.InterstitialColdownSeconds, 0);
    auto gp = Config();
    gp.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY].BannerCheckDelaySeconds = 45;
    EXPECT_EQ(ads::AdsService::StoreConfigFor(services::StoreId::STORE_GOOGLEPLAY, gp).BannerCheckDelaySeconds, 45);

    Make(store);
    Boot();
    service->ShowBanners();
    b->ready = {AdsType::Banner};
    // 58 s is short of the 60 s check, and the four frames after it bring the total to 62 s.
    Frames(58, 1.f);
    EXPECT_EQ(b->bannerShows, 0);
    Frames(4, 1.f);
    EXPECT_EQ(b->bannerShows, 1);

    // No cooldown: interstitials one after another.
    a->ready = {AdsType::Interstitial};
    service->ShowInterstitial(nullptr);
    a->EndInterstitial();
    service->ShowInterstitial(nullptr);
    EXPECT_EQ(a->interstitialShows, 2);
}

TEST_F(AdsServiceTest, AFullscreenAdPausesTheOtherFullscreenTypesAndTheAudio) {
    Make();
    Boot();
    service->ShowBanners();
    a->ready = {AdsType::Interstitial};
    b->ready = {AdsType::Reward};
    service->ShowInterstitial(nullptr);
    // Readiness tells whether an adapter has an ad and takes no account of pauses. A caller that
    // gets true here can still be refused, as the next request is.
    EXPECT_TRUE(service->IsReadyForShow(AdsType::Reward));
    bool result = true;
    service->ShowReward([&](bool earned) { result = earned; });
    EXPECT_FALSE(result) << "rewards are paused while the interstitial is on screen";
    EXPECT_EQ(b->rewardShows, 0);
    EXPECT_TRUE(audio->paused);
    EXPECT_TRUE(log.HasInfo("AdsService - global audio pause ON"));
    EXPECT_FALSE(service->IsBannerPaused()) << "banners are not paused by the guard";

    a->EndInterstitial();
    EXPECT_FALSE(audio->paused);
    EXPECT_TRUE(log.HasInfo("AdsService - global audio pause OFF"));
    service->ShowReward([&](bool earned) { result = earned; });
    // The guard is gone, so the same request that was refused now reaches the adapter. Its
    // callback stays open until the ad ends.
    EXPECT_EQ(b->rewardShows, 1);
}

TEST_F(AdsServiceTest, AppOpenAdHidesTheBannerAndPausesFullscreenAds) {
    Make();
    Boot();
    service->ShowBanners();
    ASSERT_TRUE(BannerWindowShown());
    EXPECT_FALSE(a->AppOpen_IsPaused());

    // The adapter opens this ad by itself, without a Show call on the service. The service learns
    // of it from the adapter's event and has to set up the guard and hide the banner from there.
    a->OpenAppOpen();
    EXPECT_TRUE(service->IsBannerPaused());
    EXPECT_FALSE(BannerWindowShown());
    EXPECT_TRUE(service->IsAnyFullscreenAdsShowing());
    EXPECT_TRUE(a->AppOpen_IsPaused()) << "app-open is among the paused full-screen types";
    EXPECT_TRUE(audio->paused);
    b->ready = {AdsType::Reward};
    bool result = true;
    service->ShowReward([&](bool earned) { result = earned; });
    EXPECT_FALSE(result);

    a->CloseAppOpen();
    EXPECT_FALSE(service->IsBannerPaused());
    EXPECT_TRUE(BannerWindowShown());
    EXPECT_FALSE(a->AppOpen_IsPaused());
    EXPECT_FALSE(audio->paused);

    // Another suspender still holds the banner: it stays hidden after the app-open ad.
    int caller = 0;
    // A second hold from outside. Closing the app-open ad takes back only the hold that its
    // opening made, so the banner must not return.
    service->Pause(AdsType::Banner, &caller);
    a->OpenAppOpen();
    a->CloseAppOpen();
    EXPECT_FALSE(BannerWindowShown());
}

TEST_F(AdsServiceTest, EmergencyReleaseEndsAGuardWhoseCloseNeverCame) {
    Make();
    Boot();
    a->ready = {AdsType::Interstitial};
    service->ShowInterstitial(nullptr);
    EXPECT_TRUE(service->IsEmergencyReleaseRunning());

    // Down and up are injected together, with no frame between them; the frames that follow each
    // call let the service see the press.
    auto press = [] {
        engine::RawEvent e;
        e.type = engine::RawEvent::Type::PointerDown;
        e.position = {100, 100};
        engine::Input::Inject(e);
        e.type = engine::RawEvent::Type::PointerUp;
        engine::Input::Inject(e);
    };
    // At 60 frames a second this is 9 s. With the 3 and 61 frames that follow, the second press
    // comes after 604 frames, about 10.07 s, just past the limit.
    Frames(9 * 60);
    press();
    Frames(3);
    // The early press is dropped and not remembered: the guard needs a new press after the ten
    // seconds.
    EXPECT_TRUE(audio->paused) << "a press in the first ten seconds does nothing";
    Frames(61);
    press();
    Frames(3);
    EXPECT_FALSE(audio->paused);
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());
    EXPECT_TRUE(log.HasInfo("Clicked in emergency cor"));
    EXPECT_FALSE(service->IsEmergencyReleaseRunning());

    // The late close event only reports.
    log.errors.clear();
    a->EndInterstitial();
    // The emergency release has already lifted the guard's pauses, so each of the four resumes
    // tried by the late close finds nothing to lift. It logs an error and changes nothing else.
    EXPECT_EQ(adstest::CountLines(log.errors, "Because it's not paused earlier."), 4u);
}

TEST_F(AdsServiceTest, PriorityOfAdaptersOutsideTheUsedListIsAnError) {
    Make();
    Boot();
    // With three adapters in use the number falls from front to back: 3 for NetA, which stands
    // first, and 1 for the backfill at the end. A higher number wins.
    EXPECT_EQ(service->GetPriority(a.get()), 3);
    EXPECT_EQ(service->GetPriority(backfill.get()), 1);
    try {
        (void)service->GetPriority(nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't get priority of null implemenation.");
    }
    // The same class as the adapter in use, but another object. The lookup goes by identity, so it
    // has to fail, and the message names the class and not the adapter's id.
    ads::BackFillImplementation stranger(nullptr);
    try {
        (void)service->GetPriority(&stranger);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Implementation 'BackFillImplementation' is not in used!");
    }
}

TEST_F(AdsServiceTest, MoreThanOneBannerOnScreenIsReported) {
    Make();
    Boot();
    a->ready = b->ready = {AdsType::Banner};
    service->ShowBanners();
    // Called past the service, which therefore still believes that a holds the only banner.
    b->ShowBanner(); // a second network shows one on its own
    // A size that cannot be mistaken for a's, so an answer taken from the wrong adapter would show
    // up in the next check.
    b->bannerSize = {1, 2};
    EXPECT_EQ(service->GetBannerSize(), (engine::Vec2{1080, 168})) << "the first one's size";
    // Two banners at once do not stop the size query: it still answers, and reports the clash as
    // an error.
    EXPECT_TRUE(log.HasError("You have many banners in on time? This is not good!"));
}

} // namespace
