// The ads and consent panels drawn by the real software renderer, headless, on a phone (1080 x 1920)
// and a tablet (1536 x 2048) screen. The pictures go to <build>/screenshots/cheats/ for a look; the
// test checks that every button lies on the screen and that its label is drawn at a legible size.
#include "ads/core/IAdsDebugInfo.h"
#include "ads/support/AdsTestSupport.h"
#include "cheats/AdsCheatPanel.h"
#include "cheats/CheatPanelFixture.h"
#include "cheats/ConsentCheatPanel.h"
#include "consent/AdmobConsentImplementation.h"
#include "consent/ConsentService.h"
#include "engine/core/Scene.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/MainThreadDispatcher.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using ads::AdsType;

// The Google Play set's ids, in every state: Admob's banner on screen, Kidoz ready, the rest not.
class GooglePlayLike final : public ads::IAdsDebugInfo {
public:
    // The order of the ids matters: Get(0) below must be Admob and Get(1) Kidoz, and the ads panel
    // test expects Admob's banner button to be the first in its list.
    GooglePlayLike() {
        for (const char* id : {"Admob", "Kidoz", "UnityAds", "BackFill"}) {
            auto a = std::make_shared<adstest::TestAdapter>(id, id);
            list.push_back(a);
        }
        Get(0).showing.insert(AdsType::Banner);
        for (AdsType t : {AdsType::Banner, AdsType::Interstitial, AdsType::Reward}) Get(1).ready.insert(t);
    }
    const ads::ImplList& Implementations() const override { return list; }
    // The cast is unchecked and holds because the constructor puts nothing but TestAdapter objects
    // in the list. The index is unchecked too and must stay below 4.
    adstest::TestAdapter& Get(size_t i) { return static_cast<adstest::TestAdapter&>(*list[i]); }
    ads::ImplList list;
};

// The parameter is the screen size in pixels: it sizes the headless platform, goes into the
// picture's name and gives the right edge that labels must not cross.
class CheatPanelsOnScreen : public ::testing::TestWithParam<engine::Vec2i> {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Platform p = enginetest::HeadlessPlatform(GetParam().x, GetParam().y);
        // A failure here leaves SetUp before the engine exists. GoogleTest then skips the test
        // body but still runs TearDown, where resetting the empty smart pointers does nothing.
        ASSERT_TRUE(p.render);
        p.device = std::make_unique<engine::FakeDeviceInfo>();
        engine = enginetest::PackagedGameEngine(std::move(p), data.Path());
        engine->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
        executor = std::make_unique<services::MainThreadDispatcher>();

        consentService = std::make_unique<consent::ConsentService>();
        platform = std::make_shared<sdk::consent::SandboxConsentPlatform>(sdk::SandboxConsentScript{}, "", nullptr);
        // The service takes over the implementation, which is handed *platform and not the
        // shared_ptr, so the fixture has to keep the platform alive as long as the service.
        consentService->Setup(*executor, *host, std::make_unique<consent::AdmobConsentImplementation>(*platform));
        auto made = std::make_unique<services::Container>();
        made->Bind<ads::IAdsDebugInfo>().FromInstance(adapters);
        made->Bind<consent::ConsentService>()
            .As<consent::IConsentService, consent::IConsentServiceDebug>()
            .FromInstance(*consentService);
        services::Container::SetApplication(engine->GetWorld(), std::move(made)).Build();
    }
    // Goes from user to used: panels, engine, consent service, and after it the platform and the
    // executor that the service was set up with. With the platform reset first, the implementation
    // could be left holding a dead reference.
    void TearDown() override {
        maker.Reset();
        engine.reset();
        consentService.reset();
        platform.reset();
        executor.reset();
    }
    engine::Object* Show(const std::string& id) {
        engine::Object* panel = maker.Make(*engine, id);
        // Twelve steps of 1/60 s give the new panel 0.2 s of game time before the picture is
        // taken.
        for (int i = 0; i < 12; ++i) engine->Step(1.f / 60);
        const engine::Bitmap shot = engine->GetRenderer().CaptureScreen();
        const std::string dir = std::string(BV_BIN_DIR) + "/../screenshots/cheats";
        std::filesystem::create_directories(dir);
        std::string error;
        const std::string name = id + "_" + std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
        // A failed save is reported without ending the test, so the panel is still returned and
        // its labels are still checked.
        EXPECT_TRUE(engine->Facilities().images->SavePng(shot, dir + "/" + name + ".png", error)) << error;
        return panel;
    }
    // The label is on screen and drawn at least `minPixels` high.
    void ExpectLegible(engine::Text& label, int minPixels) {
        const engine::RectF r = label.Rect()->ScreenRect();
        EXPECT_GE(r.x, 0) << label.text;
        EXPECT_LE(r.x + r.w, static_cast<float>(GetParam().x)) << label.text;
        // The fitted font size is in canvas units, and the canvas scale turns it into screen
        // pixels: a fitted size of 20 at scale 1.5 counts as 30 and passes a minimum of 28.
        const float scale = label.Rect()->GetCanvas()->ScaleFactor();
        EXPECT_GE(static_cast<float>(label.FittedFontSize(engine->GetRenderer())) * scale,
                  static_cast<float>(minPixels))
            << label.text;
    }

    enginetest::TempDir data;
    std::unique_ptr<engine::Engine> engine;
    services::GlobalCoroutinePlayer* host = nullptr;
    std::unique_ptr<services::MainThreadDispatcher> executor;
    std::shared_ptr<sdk::consent::SandboxConsentPlatform> platform;
    std::unique_ptr<consent::ConsentService> consentService; // before the platform it stands on
    GooglePlayLike adapters;
    cheatstest::PanelMaker maker;
};

TEST_P(CheatPanelsOnScreen, TheAdsPanelsButtonsAreOnScreenAndLegible) {
    auto* panel = Show("Ads")->GetComponent<cheats::AdsCheatPanel>();
    size_t buttons = 0;
    for (auto& [type, list] : panel->Buttons())
        for (auto& b : list) {
            ExpectLegible(*b->_text, 28);
            ++buttons;
        }
    // Guards the loop above: if the panel made no buttons, the legibility checks would pass
    // without having looked at anything.
    EXPECT_EQ(buttons, 20u);
    // Index 0 is Admob, the first adapter in the list and the one whose banner is showing. This
    // holds only while the panel keeps its buttons in adapter order.
    EXPECT_EQ(panel->Buttons().at(AdsType::Banner)[0]->_image->color,
              panel->StateColor(cheats::AdsCheatPanel::ON_SCREEN));
    ExpectLegible(*panel->_implInfo, 28);
}

TEST_P(CheatPanelsOnScreen, TheConsentPanelsStatusAndButtonsAreOnScreenAndLegible) {
    auto* panel = Show("Consent")->GetComponent<cheats::ConsentCheatPanel>();
    ExpectLegible(*panel->_status, 32);
    for (auto* label : panel->_activeView->GetComponentsInChildren<engine::Text>()) ExpectLegible(*label, 28);
}

// Each test runs once per size, with a name ending such as 1080x1920. GoogleTest takes only
// letters, digits and underscores in these names, so a dash would be refused.
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, CheatPanelsOnScreen,
                         ::testing::Values(engine::Vec2i{1080, 1920}, engine::Vec2i{1536, 2048}), [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

} // namespace
