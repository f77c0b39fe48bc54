// The in-house ads drawn by the real software renderer, headless: a backfill interstitial once
// its close button is up, and the banner strip over a game screen. The pictures are written to
// <build>/screenshots/ads/ for a look; the test checks that the "Ad" mark and the close button
// are really on screen.
#include "ads/core/AdsImplementationsSetBuilder.h"
#include "ads/core/AdsService.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoAdsWindowFullScreen.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/platform/testing/FakeReachability.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RatioFitter.h"
#include "engine/ui/RectTransform.h"
#include "services/config/AppConfigProvider.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Half of the 1080 by 1920 backdrop below, in the same 9:16 shape, so sizes measured here are half
// of those on a full-size screen.
constexpr int kW = 540, kH = 960;

// Builds the whole engine over a headless SDL renderer, so the tests can judge real pixels. SetUp
// leaves the service initialised with nothing shown; each test opens an ad, steps frames and
// measures the picture.
class AdsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::SdlPlatformOptions so;
        so.headless = true;
        so.width = kW;
        so.height = kH;
        so.audio = false;
        std::shared_ptr<engine::SdlPlatform> sdl = engine::CreateSdlPlatform(so);
        ASSERT_TRUE(sdl && sdl->render);
        engine::Platform p;
        p.render = std::move(sdl->render);
        p.window = std::move(sdl->window);
        p.images = std::move(sdl->images);
        p.fonts = std::move(sdl->fonts);
        p.audio = std::move(sdl->audio);
        // The parts above were moved out of the SDL platform object; this shared pointer keeps
        // that object alive alongside them.
        p.keepAlive = sdl;
        p.device = std::make_unique<engine::FakeDeviceInfo>();
        p.reachability = std::make_unique<engine::FakeReachability>();
        // About how the ads look: no launch grace holds the interstitial back.
        overlay.Write("settings.json", enginetest::PackagedSettingsWith(enginetest::kNoLaunchGrace));
        engine = enginetest::PackagedGameEngine(std::move(p), data.Path(), overlay.Path());
        engine->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));

        // A game screen behind the ads.
        engine::Object* canvas = engine::Object::Create("GameCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Expand;
        engine::Object* back = engine::Object::Create("Backdrop", canvas);
        back->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
        back->AddComponent<engine::Image>()->sprite = engine->GetResources().LoadSprite("backgrounds/preloader");
        // 1080 / 1920 = 0.5625, the shape of the backdrop and of the test screen alike.
        back->AddComponent<engine::RatioFitter>()->aspectRatio = 0.5625f;

        services::AppConfig config;
        config.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY].BackFill_skippableReward = true;
        // With a single candidate, the windows can promote nothing else. The value of promoted is
        // copied here, so changing it later takes effect only through another SetUp.
        config.CrossPromoConfig.AvailableCrossPromos[services::StoreId::STORE_GOOGLEPLAY] = {promoted};
        provider = std::make_unique<services::AppConfigProvider>(config);
        // The copy stays outside the scene until its windows have been given their configuration;
        // AddRoot comes only after the loop.
        auto copy = engine::InstantiateDetached(*engine->GetResources().LoadTemplate("ads/AdsService"));
        for (auto* w : copy->GetComponentsInChildren<ads::CrossPromoAdsWindow>(true)) w->Construct(*provider);
        engine::Object* root = engine->GetWorld().ActiveScene()->AddRoot(std::move(copy));
        service = root->GetComponent<ads::AdsService>();
        ads::AdsImplementationsSetBuilder builder;
        // Setup hands over the store record and the implementations before Init starts the ad
        // types.
        service->Setup(provider->TargetStoreConfig(), builder.BuildFor(services::StoreId::STORE_GOOGLEPLAY,
                                                                       service->_crossPromoAdsView.Get(), nullptr));
        service->Init({ads::AdsType::Banner, ads::AdsType::Interstitial, ads::AdsType::Reward, ads::AdsType::AppOpen});
        engine->Step(1.f / 60);
    }
    // The engine must go first: provider is declared after it and would otherwise be destroyed
    // before it, while the windows were constructed with a reference to that provider.
    void TearDown() override { engine.reset(); }

    // Returns the captured bitmap even when the PNG can't be saved: the failed save is reported by
    // a non-fatal check, and the pixel checks still run.
    engine::Bitmap Shot(const std::string& name) {
        engine::Bitmap b = engine->GetRenderer().CaptureScreen();
        const std::string dir = std::string(BV_BIN_DIR) + "/../screenshots/ads";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(engine->Facilities().images->SavePng(b, dir + "/" + name + ".png", error)) << error;
        return b;
    }
    // Share of pixels inside the object's screen rectangle that are close to `rgb`.
    static float Share(const engine::Bitmap& b, engine::Object& o, uint32_t rgb) {
        // ScreenRect counts y upwards from the bottom edge, while bitmap rows count down from the
        // top, hence the flip in the loop. A strip with y = 876 and height 84 covers rows 0 to 83.
        const engine::RectF r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        int hits = 0, all = 0;
        for (int y = static_cast<int>(kH - r.y - r.h); y < static_cast<int>(kH - r.y); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                // Pixels off the picture are left out of the total as well, so the share is that
                // of the visible part only.
                if (x < 0 || y < 0 || x >= b.width || y >= b.height) continue;
                const uint8_t* p = b.Pixel(x, y);
                ++all;
                // Each channel may differ by up to 23, which leaves room for blending and smoothed
                // edges. For 0xFFC53D the blue channel is 61, so 38 to 84 passes.
                if (std::abs(p[0] - int(rgb >> 16 & 0xff)) < 24 && std::abs(p[1] - int(rgb >> 8 & 0xff)) < 24 &&
                    std::abs(p[2] - int(rgb & 0xff)) < 24)
                    ++hits;
            }
        // An object wholly off screen or without area gives 0, which fails the "greater than"
        // checks instead of dividing by zero.
        return all ? static_cast<float>(hits) / all : 0;
    }

    // Read by SetUp, so a test that wants another application sets this and then rebuilds the
    // fixture.
    std::string promoted = "com.glimmerwear.starbakery";
    enginetest::TempDir data, overlay;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<services::AppConfigProvider> provider;
    ads::AdsService* service = nullptr;
    enginetest::LogCapture log;
};

// Flat colours as 0xRRGGBB for Share: the "Ad" mark, the close button and the card.
constexpr uint32_t kSun = 0xFFC53D, kRose = 0xFF7EA6, kCream = 0xFFF7EC;

TEST_F(AdsOnScreen, BackfillInterstitialWithItsAdMarkAndCloseButton) {
    service->ShowInterstitial(nullptr);
    auto* view = static_cast<ads::CrossPromoAdsView*>(service->_crossPromoAdsView.Get());
    auto* w = view->GetObject()->FindChild("Interstitial")->GetComponent<ads::CrossPromoAdsWindowFullScreen>();
    for (int i = 0; i < 9; ++i) engine->Step(0.5f); // past the 3-second wait and the growth
    // Growth ends at exactly 1, so an exact comparison shows that the button is at full size
    // before the picture is taken.
    ASSERT_EQ(w->_closeButton->GetObject()->localScale.x, 1.f);
    const engine::Bitmap shot = Shot("backfill_interstitial");
    EXPECT_GT(Share(shot, *w->GetObject()->FindChild("Card/AdBadge"), kSun), 0.3f) << "the Ad mark";
    EXPECT_GT(Share(shot, *w->_closeButton->GetObject(), kRose), 0.3f) << "the close button";
    // The bar is low because the card's own children, such as the picture, the icon and the badge,
    // are drawn over it.
    EXPECT_GT(Share(shot, *w->GetObject()->FindChild("Card"), kCream), 0.05f) << "the card";
    // The message is evaluated only when the check fails, and then at least one error has been
    // recorded, so front() has something to return.
    EXPECT_FALSE(log.HasError("can't")) << log.errors.front();
}

TEST_F(AdsOnScreen, ACloseTapLateInABackfillInterstitialIsTheWindowsOwn) {
    // The in-house windows are drawn by the game: their close tap is no emergency press.
    bool closed = false;
    service->ShowInterstitial([&] { closed = true; });
    auto* view = static_cast<ads::CrossPromoAdsView*>(service->_crossPromoAdsView.Get());
    auto* w = view->GetObject()->FindChild("Interstitial")->GetComponent<ads::CrossPromoAdsWindowFullScreen>();
    for (int i = 0; i < 21; ++i) engine->Step(0.5f); // 10.5 s: the emergency release listens
    ASSERT_TRUE(service->IsEmergencyReleaseRunning());
    const engine::RectF r = w->_closeButton->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::RawEvent press;
    press.type = engine::RawEvent::Type::PointerDown;
    // Pointer positions count y from the top, unlike ScreenRect, so the button's centre is flipped
    // before use.
    press.position = {r.x + r.w / 2, kH - (r.y + r.h / 2)};
    engine::Input::Inject(press);
    // Press and release fall in separate frames, as with a real finger, so whatever listens for a
    // press sees it before the release closes the window.
    engine->Step(1.f / 60);
    press.type = engine::RawEvent::Type::PointerUp;
    engine::Input::Inject(press);
    engine->Step(1.f / 60);
    engine->Step(1.f / 60);
    EXPECT_TRUE(closed);
    // The tap closed the window through its own button; this log line would mean that the
    // emergency release had taken the press for itself.
    EXPECT_FALSE(log.HasInfo("Clicked in emergency cor"));
    EXPECT_FALSE(log.HasError("can't resume")) << (log.errors.empty() ? "" : log.errors.front());
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());
}

TEST_F(AdsOnScreen, BannerStripAtTheTop) {
    promoted = "com.glimmerwear.petalpals";
    // SetUp has already run with the default application, so the engine is taken down and built
    // again to pick up the new one. The old engine goes before the next is made.
    TearDown();
    SetUp();
    service->ShowBanners();
    engine->Step(1.f / 60);
    engine->Step(1.f / 60);
    auto* strip = service->_crossPromoAdsView->GetObject()->FindChild("Banner_Top");
    ASSERT_TRUE(strip->ActiveSelf());
    const engine::Bitmap shot = Shot("backfill_banner");
    EXPECT_GT(Share(shot, *strip->FindChild("AdBadge"), kSun), 0.3f) << "the Ad mark";
    const engine::RectF r = strip->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_EQ(r.y + r.h, kH) << "touches the top edge";
    // Half of the 1080 by 168 strip of a full-size screen: 168 * 540 / 1080 = 84. The size is thus
    // in screen pixels, not canvas units.
    EXPECT_EQ(service->GetBannerSize(), (engine::Vec2{kW, 84}));
}

} // namespace
