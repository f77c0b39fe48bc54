// The editor ad window: when it may be closed, in real time, and what its actions report.
#include "ads/ui/EditorAdsWindow.h"
#include "engine/core/Time.h"
#include "engine/platform/testing/RecordingAddressOpener.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using ads::AdsType;
using ads::EditorAdsWindow;

namespace {

class EditorWindowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Written before the engine starts; the link test expects this address to be opened when
        // the window has no URL of its own.
        assets.Write("settings.json", R"({"makerWebsiteUrl": "https://maker.example/"})");
        auto opener = std::make_unique<engine::RecordingAddressOpener>();
        // The plain pointer is taken before ownership moves into the platform, and the tests read
        // the opened addresses through it.
        _opener = opener.get();
        engine::Platform p;
        p.opener = std::move(opener);
        StartEngine(std::move(p));
    }
    // An inactive window of `type` with its bar, close button and link.
    EditorAdsWindow* Window(AdsType type) {
        // The fields are filled while the tree is detached, and the root is switched off before it
        // joins the scene, so Show is what makes the window active.
        auto root = engine::Object::CreateDetached("Window");
        auto* w = root->AddComponent<EditorAdsWindow>();
        w->_adsType = type;
        w->_progressBar = engine::Object::Create("Bar", root.get());
        w->_closeButton = engine::Object::Create("Close", root.get())->AddComponent<engine::Button>();
        w->_linkText = engine::Object::Create("Link", root.get())->AddComponent<engine::Text>();
        root->SetActive(false);
        World().ActiveScene()->AddRoot(std::move(root));
        return w;
    }
    // Seconds of frames at 0.05 s of real time each.
    void Run(float seconds) { Frames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
    engine::RecordingAddressOpener* _opener = nullptr;
};

} // namespace

TEST_F(EditorWindowTest, TimedTypesCanBeClosedOnlyAfterTheirProgressInRealTime) {
    struct Case {
        AdsType type;
        float lockedFor; // 0: closable at once
    };
    const Case cases[] = {{AdsType::Reward, 2.0f},
                          {AdsType::Interstitial, 0.75f},
                          {AdsType::RewardedInterstitial, 0},
                          {AdsType::AppOpen, 0},
                          {AdsType::Banner, 0}};
    // With the scale at zero, scaled time stands still, so a window counting game time would stay
    // locked and fail the checks below.
    engine::Time::SetTimeScale(0); // a paused game does not hold the window
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EditorAdsWindow* w = Window(c.type);
        w->Show();
        EXPECT_TRUE(w->GetObject()->ActiveSelf());
        if (c.lockedFor == 0) {
            EXPECT_TRUE(w->CanBeClosed());
            EXPECT_FALSE(w->_progressBar->ActiveSelf());
            continue;
        }
        EXPECT_FALSE(w->CanBeClosed());
        // For the reward ad this is 1.9 s, or 38 frames, just short of the 2 s lock. The three
        // frames run below bring it to 2.05 s, just past it.
        Run(c.lockedFor - 0.1f);
        EXPECT_FALSE(w->CanBeClosed());
        EXPECT_GT(w->_progressBar->localScale.x, 0.5f);
        EXPECT_LT(w->_progressBar->localScale.x, 1.f);
        Run(0.15f);
        EXPECT_TRUE(w->CanBeClosed());
        EXPECT_FLOAT_EQ(w->_progressBar->localScale.x, 1.f);
    }
    // The time scale is global, so it is put back before other tests run.
    engine::Time::SetTimeScale(1);
}

TEST_F(EditorWindowTest, CloseAndSkipHideTheWindowAndReportTheirResult) {
    // This type has no lock, so Close and Skip can follow Show without running any frames.
    EditorAdsWindow* w = Window(AdsType::RewardedInterstitial);
    std::vector<bool> results;
    w->Init(nullptr, [&](bool closed) { results.push_back(closed); });
    w->Show();
    w->Close();
    EXPECT_FALSE(w->GetObject()->ActiveSelf());
    w->Show();
    w->Skip();
    EXPECT_FALSE(w->GetObject()->ActiveSelf());
    // Close reports true and Skip reports false, each exactly once and in call order.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    w->Init(nullptr, nullptr); // no callbacks: nothing to call
    w->Show();
    w->Close();
}

TEST_F(EditorWindowTest, TheLinkOpensTheMakersSiteAndFadesBackToBlack) {
    EditorAdsWindow* w = Window(AdsType::RewardedInterstitial);
    int clicks = 0;
    w->Init([&] { ++clicks; }, nullptr);
    w->Show();
    w->OnLinkClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(_opener->Opened(), (std::vector<std::string>{"https://maker.example/"}));
    EXPECT_EQ(w->_linkText->color, (engine::Color{0, 0, 1, 1}));
    // Four frames, 0.2 s in all, stay inside the hold. The next six bring the total to 0.5 s, by
    // which time the fade must have ended.
    Run(0.2f);
    EXPECT_EQ(w->_linkText->color, (engine::Color{0, 0, 1, 1})); // held blue for a quarter second
    Run(0.3f);
    EXPECT_EQ(w->_linkText->color, engine::Color::Black());
    // An address set on the window itself takes the place of the one from the settings.
    w->_url = "https://other.example/x";
    w->OnLinkClick();
    EXPECT_EQ(_opener->Opened().back(), "https://other.example/x");
}
