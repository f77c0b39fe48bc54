// The ad service's packaged template with its cross-promotion windows, driven frame by frame
// headless: progress timings, the close button, close and skip results, the banner strip, the
// promoted application's pictures, name and link.
#include "ads/core/AdsImplementationsSetBuilder.h"
#include "ads/core/AdsService.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsBannerCorrectToSaveArea.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoAdsWindowBanner.h"
#include "ads/crosspromo/CrossPromoAdsWindowFullScreen.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/platform/testing/FakeReachability.h"
#include "engine/platform/testing/RecordingAddressOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "services/config/AppConfigProvider.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using services::StoreId;

// RewardedInterstitial is left out on purpose of the readiness test: the template has a window for
// it, but the service is never initialised for that type.
const std::vector<AdsType> kBootTypes{AdsType::Banner, AdsType::Interstitial, AdsType::Reward, AdsType::AppOpen};

// One promoted application by default keeps the windows' choice fixed. The records are filed under
// the same store that Start passes to BuildFor.
services::AppConfig Config(bool skippableReward, std::vector<std::string> promos = {"com.glimmerwear.petalpals"}) {
    services::AppConfig c;
    c.MobileStoreConfigs[StoreId::STORE_GOOGLEPLAY].BackFill_skippableReward = skippableReward;
    c.MobileStoreConfigs[StoreId::STORE_GOOGLEPLAY].BannerCheckDelaySeconds = 30;
    c.CrossPromoConfig.AvailableCrossPromos[StoreId::STORE_GOOGLEPLAY] = std::move(promos);
    return c;
}

// The packaged template over the packaged assets; the overlay folder takes test records.
class CrossPromoWindows : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    // Releases the engine while provider still exists; by declaration order alone provider would
    // be destroyed first, though the windows hold on to what it was constructed for them with.
    void TearDown() override { engine.reset(); }

    // May run several times in one test, but the caller must reset engine before each further
    // call, so that two engines never exist at once. It replaces links, root, service, view and
    // impls, and pointers taken from an earlier run are then stale.
    void Start(services::AppConfig config, std::string locale = "en-US", engine::RectF safeArea = {}) {
        engine::Platform p;
        p.images = std::make_unique<engine::SdlImageCodec>();
        auto device = std::make_unique<engine::FakeDeviceInfo>();
        device->Edit().locale = std::move(locale);
        device->Edit().safeArea = safeArea;
        p.device = std::move(device);
        p.reachability = std::make_unique<engine::FakeReachability>();
        auto opener = std::make_unique<engine::RecordingAddressOpener>();
        // Taken before the move, which empties opener. The platform owns the object from then on,
        // so links is valid only while this engine lives.
        links = opener.get();
        p.opener = std::move(opener);
        // These tests are about the windows: no launch grace holds the interstitials back.
        overlay.Write("settings.json", enginetest::PackagedSettingsWith(enginetest::kNoLaunchGrace));
        engine = enginetest::PackagedGameEngine(std::move(p), data.Path(), overlay.Path());
        engine->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        provider = std::make_unique<services::AppConfigProvider>(std::move(config));

        // As the container does it: copy the template, inject, then let it join the scene.
        engine::Object* original = engine->GetResources().LoadTemplate("ads/AdsService");
        // Detached, so that Construct reaches the windows before the scene does.
        auto copy = engine::InstantiateDetached(*original);
        for (auto* w : copy->GetComponentsInChildren<ads::CrossPromoAdsWindow>(true)) w->Construct(*provider);
        root = engine->GetWorld().ActiveScene()->AddRoot(std::move(copy));

        service = root->GetComponent<ads::AdsService>();
        // The service holds the view under a more general type; the cast is unchecked and relies
        // on the packaged template holding this very class.
        view = static_cast<ads::CrossPromoAdsView*>(service->_crossPromoAdsView.Get());
        ads::AdsImplementationsSetBuilder builder;
        // Kept in the fixture so that tests can question an implementation directly; the backfill
        // is the last entry.
        impls = builder.BuildFor(StoreId::STORE_GOOGLEPLAY, view, nullptr);
        service->Setup(provider->TargetStoreConfig(), impls);
        service->Init(kBootTypes);
        Frames(2);
    }

    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    // Turns seconds into 60 Hz frames, rounding to the nearest. For 4.95 s the product is about
    // 297, and the added half keeps a float result just under it from being cut to 296.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // Finds a window by its object name under AdsCanvas, and gives null when there is no such
    // object. Full-screen windows are named after their ad type, which is why AdsTypeName can
    // serve as the name.
    template <class T = ads::CrossPromoAdsWindowFullScreen> T* Window(const std::string& name) const {
        engine::Object* o = root->FindChild("AdsCanvas/" + name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The button's scale doubles as its state: 0 while hidden, between 0 and 1 while growing, 1
    // when fully there.
    float CloseScale(const ads::CrossPromoAdsWindowFullScreen* w) const {
        return w->_closeButton->GetObject()->localScale.x;
    }

    // A tap where the player would put a finger: the centre of the object's rectangle on screen.
    void Tap(engine::Object& target) {
        const engine::RectF r = target.GetComponent<engine::RectTransform>()->ScreenRect();
        // ScreenRect has its origin at the bottom and pointer events at the top. On a 1920-high
        // screen, a centre 100 above the bottom becomes y = 1820.
        const engine::Vec2 at{r.x + r.w / 2, engine::Screen::Height() - (r.y + r.h / 2)};
        engine::RawEvent e;
        e.type = engine::RawEvent::Type::PointerDown;
        e.position = at;
        engine::Input::Inject(e);
        e.type = engine::RawEvent::Type::PointerUp;
        engine::Input::Inject(e);
        // Both events are queued before any frame runs; these frames let the input be handled and
        // its effects settle before the caller checks.
        Frames(3);
    }

    enginetest::TempDir overlay, data;
    enginetest::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<services::AppConfigProvider> provider;
    engine::RecordingAddressOpener* links = nullptr;
    engine::Object* root = nullptr;
    ads::AdsService* service = nullptr;
    ads::CrossPromoAdsView* view = nullptr;
    ads::ImplList impls;
};

TEST_F(CrossPromoWindows, PackagedTemplateIsSound) {
    Start(Config(true));
    std::vector<std::string> problems;
    // Collects the complaints of every component in the tree before judging, so the check covers
    // the whole template and not just its first fault.
    root->Walk([&](engine::Object& o) {
        for (auto& c : o.Components()) engine::ValidateComponent(*c, problems);
    });
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The banner strip and the three full-screen windows: Interstitial, Reward and
    // RewardedInterstitial.
    EXPECT_EQ(view->_adsWindows.size(), 4u);
    // No network here: the download fails and the packed copy decides, naming networks this build
    // does not have yet; nothing else goes wrong.
    for (const auto& e : log.errors)
        EXPECT_TRUE(e.rfind("RemotePriority - DOWNLOAD ERROR: request.result=ConnectionError", 0) == 0 ||
                    e.find("is not finded in implementations!") != std::string::npos)
            << e;
    EXPECT_TRUE(log.HasInfo("CrossPromo lang - en-US"));
    // Every window carries the "Ad" mark.
    for (auto& w : view->_adsWindows) {
        // Starts empty for each window, so one without an AdBadge fails the comparison instead of
        // passing on the previous window's mark.
        std::string mark;
        w->GetObject()->Walk([&](engine::Object& o) {
            if (o.Name() == "AdBadge") mark = o.FindChild("Label")->GetComponent<engine::Text>()->text;
        });
        EXPECT_EQ(mark, "Ad") << w->GetObject()->Name();
    }
}

TEST_F(CrossPromoWindows, BackfillIsReadyForItsBootTypesOnly) {
    Start(Config(true));
    const auto& backfill = impls.back();
    EXPECT_TRUE(backfill->IsReadyForShow(AdsType::Reward));
    EXPECT_TRUE(backfill->IsReadyForShow(AdsType::Banner));
    // Not among kBootTypes, so it isn't ready even though its window exists.
    EXPECT_FALSE(backfill->IsReadyForShow(AdsType::RewardedInterstitial));
    EXPECT_FALSE(backfill->IsExecutionNow(AdsType::Banner));
    Window<ads::CrossPromoAdsWindowBanner>("Banner_Top")->Show(); // shown by another path
    // The backfill answers from the window's actual state: it was never asked to show this banner
    // itself, yet it reports it as running.
    EXPECT_TRUE(backfill->IsExecutionNow(AdsType::Banner));
}

TEST_F(CrossPromoWindows, FullscreenWaitsBeforeTheCloseButtonGrowsIn) {
    struct Case {
        AdsType type;
        bool skippable;
        float wait;
    };
    // Skippable rewards halve the wait from 10 s to 5 s for both rewarded kinds; an interstitial
    // waits 3 s whatever the setting.
    for (const Case c : {Case{AdsType::Reward, false, 10}, Case{AdsType::Reward, true, 5},
                         Case{AdsType::RewardedInterstitial, false, 10}, Case{AdsType::RewardedInterstitial, true, 5},
                         Case{AdsType::Interstitial, false, 3}, Case{AdsType::Interstitial, true, 3}}) {
        SCOPED_TRACE(std::string(ads::AdsTypeName(c.type)) + (c.skippable ? " skippable" : ""));
        Start(Config(c.skippable));
        auto* w = Window(std::string(ads::AdsTypeName(c.type)));
        ASSERT_NE(w, nullptr);
        // The view is called directly, which also reaches RewardedInterstitial, a type the service
        // wasn't initialised for.
        if (c.type == AdsType::Reward)
            view->ShowReward(nullptr);
        else if (c.type == AdsType::RewardedInterstitial)
            view->ShowRewardedInterstitial(nullptr);
        else
            view->ShowInterstitial(nullptr);
        ASSERT_TRUE(w->GetObject()->ActiveSelf());
        EXPECT_EQ(w->WaitingTime(), c.wait);

        // With game time stopped, any step of the window that ran on scaled time would freeze and
        // fail the checks below.
        engine::Time::SetTimeScale(0); // all of it runs in real time
        Seconds(0.1f);
        // Halfway through the fade: 0.1 s of 0.2 s gives half of the final 0.92.
        EXPECT_NEAR(w->_bgImage->color.a, 0.46f, 0.02f) << "the backdrop fades in over 0.2 s";
        // Brings the total to half the wait. For 10 s that is 0.1 + 4.9 = 5 s, where the bar
        // should be half full.
        Seconds(c.wait / 2 - 0.1f);
        EXPECT_EQ(CloseScale(w), 0.f);
        EXPECT_NEAR(w->_progressBar->fillAmount, 0.5f, 0.02f);
        EXPECT_EQ(w->_progressBar->color.a, 0.5f);
        EXPECT_NEAR(w->_bgImage->color.a, 0.92f, 1e-4f);
        // The total is now 0.05 s short of the wait: 5 + 4.95 = 9.95 s in the 10 s case.
        Seconds(c.wait / 2 - 0.05f);
        EXPECT_EQ(CloseScale(w), 0.f) << "still hidden just before the end";
        // A quarter of a second past the wait: the button is more than half grown, and the bar has
        // dropped below its waiting alpha of 0.5 to start its second fade.
        Seconds(0.3f);
        EXPECT_GT(CloseScale(w), 0.5f) << "growing";
        EXPECT_LT(w->_progressBar->color.a, 0.5f) << "the bar fades in anew";
        Seconds(0.3f);
        EXPECT_EQ(CloseScale(w), 1.f);
        // About 1.05 s past the wait, by which time the bar has reached full opacity, later than
        // the button reached full size.
        Seconds(0.5f);
        EXPECT_EQ(w->_progressBar->color.a, 1.f);
        // Put back before the next case, whose start-up is meant to run at normal speed.
        engine::Time::SetTimeScale(1);
        engine.reset();
    }
}

TEST_F(CrossPromoWindows, CloseReportsTrueSkipFalseAndBannersComeBackFirst) {
    Start(Config(true));
    service->ShowBanners();
    auto* strip = Window<ads::CrossPromoAdsWindowBanner>("Banner_Top");
    ASSERT_TRUE(strip->GetObject()->ActiveSelf());

    std::vector<std::string> events;
    auto* reward = Window("Reward");
    // The callback notes both the result and whether banners are still paused at that very moment,
    // so the recorded text proves the order and not just the final state.
    service->ShowReward([&](bool earned) {
        events.push_back(std::string(earned ? "earned" : "not earned") +
                         (service->IsBannerPaused() ? " paused" : " banner"));
    });
    EXPECT_FALSE(strip->GetObject()->ActiveSelf()) << "banners pause while a window is open";
    // Skippable rewards wait 5 s here, so at 2 s the close button is still hidden and the tap must
    // do nothing.
    Seconds(2);
    Tap(*reward->_closeButton->GetObject()); // not offered yet
    EXPECT_TRUE(reward->GetObject()->ActiveSelf());
    // Past 6 s in total, which covers the 5 s wait and the button's growth.
    Seconds(4);
    Tap(*reward->_closeButton->GetObject());
    EXPECT_FALSE(reward->GetObject()->ActiveSelf());
    // Exactly one entry: the early tap reported nothing, and the banners were back before the
    // callback ran.
    EXPECT_EQ(events, std::vector<std::string>{"earned banner"});
    EXPECT_TRUE(strip->GetObject()->ActiveSelf());
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());

    service->ShowReward([&](bool earned) { events.push_back(earned ? "earned" : "skipped"); });
    Seconds(1);
    // Ends the same window by its other way out, which denies the reward; at 1 s the close button
    // isn't available yet.
    reward->Skip();
    EXPECT_EQ(events.back(), "skipped");

    // An interstitial's callback takes no result, whichever way it ends.
    int closed = 0;
    service->ShowInterstitial([&] { ++closed; });
    Window("Interstitial")->Skip();
    EXPECT_EQ(closed, 1);
    // Ending by Skip starts the cooldown too, unless the store record sets its length to zero.
    EXPECT_TRUE(service->IsInterstitialOnCooldown() || provider->TargetStoreConfig().InterstitialColdownSeconds == 0);
}

TEST_F(CrossPromoWindows, BannerStripShowsOnlyTopWindowsAndHidesAll) {
    Start(Config(true));
    auto* top = Window<ads::CrossPromoAdsWindowBanner>("Banner_Top");
    // The packaged template has only a top strip, so a sibling copy with another name stands in
    // for a bottom one. It has to be added to the view's list by hand, as the list holds only the
    // template's own windows.
    engine::Object* bottom = engine::Instantiate(*top->GetObject(), top->GetObject()->Parent());
    bottom->SetName("Banner_Bottom");
    view->_adsWindows.push_back(bottom->GetComponent<ads::CrossPromoAdsWindowBanner>());

    view->ShowBanner();
    EXPECT_TRUE(top->GetObject()->ActiveSelf());
    EXPECT_FALSE(bottom->ActiveSelf());
    EXPECT_EQ(view->GetBannerSize(), (engine::Vec2{1080, 168}));
    // Switched on by hand, because ShowBanner left it off; otherwise HideBanner would have nothing
    // to prove for this strip.
    bottom->SetActive(true);
    view->HideBanner();
    EXPECT_FALSE(top->GetObject()->ActiveSelf());
    EXPECT_FALSE(bottom->ActiveSelf());
    // With no strip showing, the size is zero rather than the last one shown.
    EXPECT_EQ(view->GetBannerSize(), (engine::Vec2{0, 0}));
}

TEST_F(CrossPromoWindows, BannerStripKeepsClearOfATopNotch) {
    // 1080x1920 screen with a 90-pixel notch at the top.
    Start(Config(true), "en-US", engine::RectF{0, 0, 1080, 1830});
    service->ShowBanners();
    Frames(2);
    auto* strip = Window<ads::CrossPromoAdsWindowBanner>("Banner_Top");
    // The safe area ends at 1830 of 1920, so the strip moves down by 1920 - 1830 = 90; down is
    // negative for an anchored position.
    EXPECT_EQ(strip->GetObject()->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vec2{0, -90}));

    auto* bad = strip->GetObject()->GetComponent<ads::CrossPromoAdsBannerCorrectToSaveArea>();
    // Only some alignments can be corrected for a notch. Start is called directly, first to check
    // the exception's type and then again to read its message.
    bad->align = ads::Align::Full;
    EXPECT_THROW(bad->Start(), std::runtime_error);
    try {
        bad->Start();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't process value of allign 'Full'!");
    }
}

TEST_F(CrossPromoWindows, WindowShowsLinksAndNamesItsPromotedApplication) {
    struct Case {
        // An empty link means that the case checks only the name and pictures and doesn't press
        // the link button.
        std::string app, locale, name, link;
    };
    const Case cases[] = {
        {"com.glimmerwear.petalpals", "de-DE", "Blütenfreunde",
         "https://play.google.com/store/apps/details?id=com.glimmerwear.petalpals"},
        {"com.glimmerwear.petalpals", "nn-NO", "Petal Pals", ""},        // no table for nn: English
        {"com.glimmerwear.starbakery", "en-GB", "Star Bakery: Cupcakes", // the store's table wins
         "https://play.google.com/store/apps/details?id=com.glimmerwear.starbakery"},
        {"com.glimmerwear.starbakery", "pt-BR", "Padaria Estrela", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app + " " + c.locale);
        Start(Config(true, {c.app}), c.locale);
        auto* w = Window("Interstitial");
        service->ShowInterstitial(nullptr);
        EXPECT_EQ(w->_appNameText->text, c.name);
        // The log is kept across cases, but each case has a different locale, so an earlier case's
        // line can't satisfy this check.
        EXPECT_TRUE(log.HasInfo("CrossPomo - appname lang: '" + c.locale + "'"));
        auto* picture = w->GetObject()->FindChild("Card/Picture")->GetComponent<engine::Image>();
        ASSERT_TRUE(picture->sprite);
        EXPECT_EQ(picture->sprite->Width(), 800);
        EXPECT_TRUE(picture->preserveAspect);
        EXPECT_TRUE(w->GetObject()->FindChild("Card/Icon")->GetComponent<engine::Image>()->sprite);
        if (!c.link.empty()) {
            w->_linkButton->Press();
            ASSERT_FALSE(links->Opened().empty());
            // Start gave this case a new recorder, so the last address opened comes from this
            // press.
            EXPECT_EQ(links->Opened().back(), c.link);
        }
        EXPECT_EQ(w->PromotedAppId(), c.app);
        EXPECT_FALSE(log.HasError("BackFill Banner"));
        engine.reset();
    }
}

TEST_F(CrossPromoWindows, MissingOrOddPicturesAndRecords) {
    // A record with its pictures as raw files: a banner one pixel too tall, no splash (which ends
    // the loading before the icon), and no link for this store.
    overlay.Write("AppConfig/BackFill/test.odd.json",
                  R"({"AppId": "test.odd", "LocalizedAppName": {"fr": "Bizarre"}})");
    {
        engine::SdlImageCodec codec;
        std::string error;
        // The banner is one row over the expected 1024x150. Files go into the overlay before
        // Start, so they are in place when the windows load their pictures.
        ASSERT_TRUE(codec.SavePng(engine::Bitmap(1024, 151), overlay.Path() + "/AppConfig/BackFill/test.odd_Banner.png",
                                  error));
        ASSERT_TRUE(
            codec.SavePng(engine::Bitmap(64, 64), overlay.Path() + "/AppConfig/BackFill/test.odd_Icon.png", error));
    }
    Start(Config(true, {"test.odd"}));
    service->ShowBanners();
    auto* strip = Window<ads::CrossPromoAdsWindowBanner>("Banner_Top");
    auto* stripPicture = strip->GetObject()->FindChild("Picture")->GetComponent<engine::Image>();
    ASSERT_TRUE(stripPicture->sprite) << "used all the same";
    EXPECT_EQ(stripPicture->sprite->Height(), 151);
    EXPECT_TRUE(log.HasError("BackFill Banner loaded with wrong size(1024x151) use (1024x150)!"));

    auto* w = Window("Interstitial");
    service->ShowInterstitial(nullptr);
    EXPECT_FALSE(w->GetObject()->FindChild("Card/Picture")->GetComponent<engine::Image>()->sprite);
    // The icon file does exist; it stays unused because the missing splash ends the loading first.
    EXPECT_FALSE(w->GetObject()->FindChild("Card/Icon")->GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(w->_appNameText->text, "Can't localize AppName") << "French only, and the device speaks English";
    // The record has no link for this store, so the window falls back to the general address.
    EXPECT_EQ(w->LinkUri(), "https://glimmerwear.example/");
    w->Close();

    // No record at all.
    engine.reset();
    // Drops the errors of the first half, so the check for the missing record can be met only by
    // this second run.
    log.errors.clear();
    Start(Config(true, {"com.glimmerwear.unknown"}));
    w = Window("Reward");
    // Even without a record the window opens, with the fallback text for the name and the general
    // link, and the missing record is reported as an error.
    service->ShowReward(nullptr);
    EXPECT_EQ(w->_appNameText->text, "Can't localize AppName");
    EXPECT_TRUE(log.HasInfo("Can't localize AppName"));
    EXPECT_EQ(w->LinkUri(), "https://glimmerwear.example/");
    EXPECT_TRUE(log.HasError("'AppConfig/BackFill/com.glimmerwear.unknown' is missing"));
}

TEST_F(CrossPromoWindows, AWindowKeepsItsApplicationForTheRun) {
    // Two candidates, so that a window choosing again on reopening could end up with the other
    // one.
    Start(Config(true, {"com.glimmerwear.petalpals", "com.glimmerwear.starbakery"}));
    auto* w = Window("Interstitial");
    service->ShowInterstitial(nullptr);
    const std::string first = w->PromotedAppId();
    const std::string name = w->_appNameText->text;
    // Repeated because one match could be luck: with an even choice between two at each opening,
    // eight matches in a row would come about once in 256 runs.
    for (int i = 0; i < 8; ++i) {
        w->Close();
        // Opened through the view, so the service's interstitial cooldown plays no part in the
        // repeats.
        view->ShowInterstitial(nullptr);
        EXPECT_EQ(w->PromotedAppId(), first);
        EXPECT_EQ(w->_appNameText->text, name);
    }
}

} // namespace
