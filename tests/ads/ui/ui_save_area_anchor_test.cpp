// The safe-area anchor: banner and insets on each edge, following banner changes while active.
#include "FakeAdsService.h"
#include "ads/ui/UiSaveAreaAnchor.h"
#include "engine/core/Scene.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "services/container/Container.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using ads::Align;
using ads::UiSaveAreaAnchor;

namespace {

// Tests name only the fields they change, and designated initialisers must follow the order of
// declaration here.
struct PanelSetup {
    Align align = Align::Top;
    engine::Vec2 anchored{0, 0};
    bool stretched = false; // anchors over the whole canvas instead of a box at the top centre
    bool active = true;
    bool withScaler = true;
};

class AnchorTest : public enginetest::EngineTest {
protected:
    // A screen of `screen` pixels, k canvas units per pixel, and a safe area in pixels (bottom-left
    // origin; zero size for the whole screen). The ad service reaches the anchors by injection.
    void Start(engine::Vec2i screen, float k, engine::RectF safeArea = {}) {
        auto device = std::make_unique<engine::FakeDeviceInfo>();
        device->Edit().safeArea = safeArea;
        engine::Platform p;
        p.device = std::move(device);
        StartEngine(std::move(p));
        // The size must be set before Panel is called, because Panel derives the reference
        // resolution from it.
        engineInstance->SetScreenSize(screen);
        _k = k;
        // The container hands out the fixture's own service object, so a SetBanner call on it
        // reaches the anchors that were injected with it.
        _container.Bind<adstest::BannerOnlyAdsService>().As<ads::IAdsService>().FromInstance(adsService);
        _container.Build();
        services::Container::SetApplication(&_container);
    }
    void TearDown() override {
        // The application pointer is global while the container is a member of this fixture, so it
        // is cleared before the container is destroyed.
        services::Container::SetApplication(nullptr);
        EngineTest::TearDown();
    }

    UiSaveAreaAnchor* Panel(const PanelSetup& setup) {
        auto canvas = engine::Object::CreateDetached("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        if (setup.withScaler) {
            auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
            scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
            // A value of 1 matches the height alone, so the width has no effect on the scale.
            scaler->matchWidthOrHeight = 1;
            const engine::Vec2i s = engineInstance->ScreenSize();
            // With a 540 x 960 screen and k = 2 the reference is 1080 x 1920, so one screen pixel
            // covers two canvas units.
            scaler->referenceResolution = {s.x * _k, s.y * _k}; // reference height / screen height = k
        }
        engine::Object* panel = engine::Object::Create("Panel", canvas.get());
        auto* rt = panel->AddComponent<engine::RectTransform>();
        if (setup.stretched) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->sizeDelta = {0, 0};
        } else {
            // Anchored to the top edge, so a negative y moves the panel down.
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->sizeDelta = {200, 100};
        }
        rt->anchoredPosition = setup.anchored;
        auto* anchor = panel->AddComponent<UiSaveAreaAnchor>();
        anchor->_align = setup.align;
        // Set before the canvas joins the scene, so an inactive panel does not wake yet and a test
        // can still change the anchor's fields.
        panel->SetActive(setup.active);
        World().ActiveScene()->AddRoot(std::move(canvas));
        return anchor;
    }
    static engine::RectTransform& Rect(UiSaveAreaAnchor* a) { return *a->GetComponent<engine::RectTransform>(); }

    // Declared before the container, so it is destroyed after it.
    adstest::BannerOnlyAdsService adsService;
    services::Container _container;
    float _k = 1;
};

} // namespace

TEST_F(AnchorTest, TopKeepsItsOwnOffsetAndMovesBelowTheBanner) {
    Start({540, 960}, 2);
    UiSaveAreaAnchor* a = Panel({.align = Align::Top, .anchored = {35, -20}});
    EXPECT_EQ(Rect(a).anchoredPosition, (engine::Vec2{0, -20})); // horizontal reset, no banner, no insets
    EXPECT_FLOAT_EQ(a->y, -20);
    adsService.SetBanner(540, 75);
    // 75 pixels of banner are 150 canvas units at k = 2, which gives -170.
    EXPECT_FLOAT_EQ(Rect(a).anchoredPosition.y, -20 - 75 * 2);
    adsService.SetBanner(0, 0);
    // Back at the starting offset: each update counts from the saved base and does not add to the
    // previous position.
    EXPECT_FLOAT_EQ(Rect(a).anchoredPosition.y, -20);
}

TEST_F(AnchorTest, WithoutNeedToSaveYTheBaseIsZero) {
    Start({1080, 1920}, 1);
    auto canvasFree = PanelSetup{.align = Align::Top, .anchored = {0, -20}, .active = false};
    UiSaveAreaAnchor* a = Panel(canvasFree);
    // Set while the panel is still inactive, so the flag is in place when the anchor wakes. The
    // authored -20 is then dropped and the 50-unit banner alone gives -50.
    a->needToSaveY = false;
    a->GetObject()->SetActive(true);
    adsService.SetBanner(1080, 50);
    EXPECT_FLOAT_EQ(Rect(a).anchoredPosition.y, -50);
}

TEST_F(AnchorTest, ATopNotchMovesTopAndFullPanels) {
    // 30 pixels of notch at the top of a 1080 x 1920 screen.
    Start({1080, 1920}, 1, {0, 0, 1080, 1890});
    UiSaveAreaAnchor* top = Panel({.align = Align::Top, .anchored = {0, -20}});
    UiSaveAreaAnchor* full = Panel({.align = Align::Full, .stretched = true});
    // The panel's own -20 and the 30 units of notch add up to -50. The full panel has no offset of
    // its own, so its top edge moves by the notch alone.
    EXPECT_FLOAT_EQ(Rect(top).anchoredPosition.y, -50);
    EXPECT_FLOAT_EQ(Rect(full).OffsetMax().y, -30);
    EXPECT_FLOAT_EQ(Rect(full).OffsetMin().y, 0);
    adsService.SetBanner(1080, 100);
    // Banner and notch add up, the larger does not win: -20 - 30 - 100 = -150, and -30 - 100 =
    // -130 for the full panel.
    EXPECT_FLOAT_EQ(Rect(top).anchoredPosition.y, -150);
    EXPECT_FLOAT_EQ(Rect(full).OffsetMax().y, -130);
    EXPECT_FLOAT_EQ(Rect(full).OffsetMax().x, 0); // horizontal parts unchanged
    EXPECT_FLOAT_EQ(Rect(full).OffsetMin().x, 0);
}

TEST_F(AnchorTest, EachEdgeFollowsItsInset) {
    // Landscape: 40 px cut out at the left, 24 px at the bottom, 10 px at the top; k = 1.
    Start({1920, 1080}, 1, {40, 24, 1880, 1046});
    // The safe area spans x from 40 to 1920 and y from 24 to 1070, so the right edge has no inset
    // and the top has 1080 - 1070 = 10.
    UiSaveAreaAnchor* fs = Panel({.align = Align::FullScreen, .stretched = true});
    UiSaveAreaAnchor* bottom = Panel({.align = Align::Bottom, .anchored = {12, 5}});
    UiSaveAreaAnchor* none = Panel({.align = Align::None, .anchored = {12, 5}});
    EXPECT_FLOAT_EQ(Rect(fs).OffsetMin().x, 40); // the left edge moves 40 units right
    EXPECT_FLOAT_EQ(Rect(fs).OffsetMax().x, 0);  // the right edge stays
    EXPECT_FLOAT_EQ(Rect(fs).OffsetMin().y, 24);
    EXPECT_FLOAT_EQ(Rect(fs).OffsetMax().y, -10);
    // The bottom panel moves up, 5 + 24 = 29, and its x is reset to 0. With Align::None even the x
    // of 12 survives.
    EXPECT_EQ(Rect(bottom).anchoredPosition, (engine::Vec2{0, 29}));
    EXPECT_EQ(Rect(none).anchoredPosition, (engine::Vec2{12, 5}));
}

TEST_F(AnchorTest, AnInactivePanelIsCorrectedWhenItBecomesActive) {
    Start({1080, 1920}, 1);
    UiSaveAreaAnchor* shown = Panel({.align = Align::Top, .anchored = {0, -20}});
    UiSaveAreaAnchor* hidden = Panel({.align = Align::Top, .anchored = {0, -20}});
    hidden->GetObject()->SetActive(false);
    // The run passes through zero and ends at 90, so the hidden panel has a change to catch up
    // with when it is shown again.
    for (float banner : {60.f, 0.f, 90.f}) {
        adsService.SetBanner(1080, banner);
        EXPECT_FLOAT_EQ(Rect(shown).anchoredPosition.y, -20 - banner);
    }
    EXPECT_FLOAT_EQ(Rect(hidden).anchoredPosition.y, -20);
    hidden->GetObject()->SetActive(true);
    // No event is raised here: the anchor reads the current banner size on activation, -20 - 90 =
    // -110.
    EXPECT_FLOAT_EQ(Rect(hidden).anchoredPosition.y, -110);
    // No longer listening once destroyed.
    engine::DestroyImmediate(shown->GetObject()->Root());
    // Raising the event after one listener is destroyed would reach a dead component if it were
    // still subscribed. The survivor moves to -20 - 10 = -30.
    adsService.SetBanner(1080, 10);
    EXPECT_FLOAT_EQ(Rect(hidden).anchoredPosition.y, -30);
}

TEST_F(AnchorTest, WithoutACanvasScalerItFailsWhenItWakesAndLeavesThePanel) {
    Start({1080, 1920}, 1);
    // The capture must exist before the panel is built, since the error is logged as soon as the
    // anchor wakes.
    enginetest::LogCapture log;
    UiSaveAreaAnchor* a = Panel({.align = Align::Top, .anchored = {7, -20}, .withScaler = false});
    EXPECT_TRUE(log.HasError("You must have CanvasScaler in up of hierarchy!"));
    adsService.SetBanner(1080, 100);
    // The x of 7 is kept as well, so not even the horizontal reset has run, and the banner event
    // changes nothing.
    EXPECT_EQ(Rect(a).anchoredPosition, (engine::Vec2{7, -20}));
}
