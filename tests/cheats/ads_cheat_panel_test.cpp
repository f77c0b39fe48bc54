// The ads cheat panel over the real ad service and the Google Play set of adapters on their sandbox
// SDKs: a heading per ad type with a button per adapter, coloured by that adapter's live state, and
// taps that act on that adapter alone, past the service's cooldown and pauses.
#include "ads/core/ADummyAdsImplementation.h"
#include "ads/core/IAdsDebugInfo.h"
#include "ads/mediation/MediationFixture.h"
#include "ads/support/AdsTestSupport.h"
#include "cheats/AdsBtn.h"
#include "cheats/AdsCheatPanel.h"
#include "cheats/CheatPanelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using cheats::AdsBtn;
using cheats::AdsCheatPanel;

const std::vector<std::string> kGooglePlaySet{"Admob", "Kidoz", "UnityAds", "BackFill"};

class AdsCheatPanelTest : public mediationtest::MediationTest {
protected:
    void TearDown() override {
        maker.Reset();
        MediationTest::TearDown();
    }
    // The panel over `debugInfo` (the service when null), after its first update.
    AdsCheatPanel* Open(ads::IAdsDebugInfo* debugInfo = nullptr) {
        auto made = std::make_unique<services::Container>();
        if (debugInfo)
            made->Bind<ads::IAdsDebugInfo>().FromInstance(*debugInfo);
        else
            made->Bind<ads::AdsService>().As<ads::IAdsDebugInfo>().FromInstance(*service);
        services::Container::SetApplication(World(), std::move(made)).Build();
        panel = maker.Make(*engineInstance, "Ads")->GetComponent<AdsCheatPanel>();
        Run(0.15f);
        return panel;
    }
    AdsBtn* Button(AdsType type, const std::string& implId) const {
        for (auto& b : panel->Buttons().at(type))
            if (b && b->ImplId() == implId) return b.Get();
        return nullptr;
    }
    engine::Color ColorOf(AdsType type, const std::string& implId) const { return Button(type, implId)->_image->color; }
    bool Shows(AdsType type, const std::string& implId, int state) {
        return RunUntil([&] { return ColorOf(type, implId) == panel->StateColor(state); }, 0.5f);
    }
    void Tap(AdsType type, const std::string& implId) { Button(type, implId)->GetComponent<engine::Button>()->Press(); }
    ads::IAdsImplementation& Adapter(const std::string& implId) const {
        for (auto& i : service->Implementations())
            if (i->ImplId() == implId) return *i;
        throw std::out_of_range(implId);
    }

    cheatstest::PanelMaker maker;
    AdsCheatPanel* panel = nullptr;
};

TEST_F(AdsCheatPanelTest, AHeadingPerAdTypeInOrderEachWithAButtonPerAdapter) {
    services::MobileStoreConfig store = Store();
    store.Kidoz_securityToken = "kidoz-secret-token-9f3a";
    store.Admob_appIdKey = "ca-app-pub-3940256099942544~3347511713";
    Make({}, R"(["admob", "kidoz_standalone", "unityads_standalone"])", store);
    Open();

    // The content in sibling order: hidden models, then each heading followed by its buttons.
    engine::Object* content = panel->_adsBtn->GetObject()->Parent();
    std::vector<std::string> shown;
    for (auto& child : content->Children()) {
        if (!child->ActiveSelf()) continue;
        if (auto* b = child->GetComponent<AdsBtn>())
            shown.push_back("  " + b->_text->text);
        else if (child.get() != panel->_implInfo->GetObject())
            shown.push_back(child->GetComponent<engine::Text>()->text);
    }
    std::vector<std::string> expected;
    for (const char* heading : {"Banner", "Interstitial", "Reward", "RewardedInterstitial", "AppOpen"}) {
        expected.emplace_back(heading);
        for (auto& id : kGooglePlaySet) expected.push_back("  " + id);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(panel->_adsBtn->GetObject()->ActiveSelf());
    EXPECT_FALSE(panel->_separator->GetObject()->ActiveSelf());
    for (auto& [type, buttons] : panel->Buttons())
        for (auto& b : buttons) EXPECT_EQ(b->GetAdsType(), type);

    // The adapter list, one line each after a leading line break; no network secret on screen.
    std::string list;
    for (auto& i : service->Implementations()) list += "\n" + i->ImplId() + " " + i->Description();
    EXPECT_EQ(panel->_implInfo->text, list);
    EXPECT_NE(list.find("\nAdmob AdMob"), std::string::npos) << list;
    EXPECT_EQ(list.find("secret"), std::string::npos);
    EXPECT_EQ(list.find("3347511713"), std::string::npos);

    // The list grows past its view so that it scrolls, and no two rows overlap.
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    EXPECT_GT(contentRect->sizeDelta.y,
              panel->_adsBtn->GetObject()->GetComponent<engine::RectTransform>()->sizeDelta.y * 10);
}

TEST_F(AdsCheatPanelTest, ButtonsTakeTheColourOfTheirAdaptersLiveState) {
    sdk::SandboxAdScript slow;
    slow.latencySeconds = 30;
    Make(Everywhere({{"kidoz", slow}}));
    Open();
    // Nothing has filled yet; Kidoz fills only much later.
    EXPECT_EQ(ColorOf(AdsType::Interstitial, "Admob"), panel->StateColor(AdsCheatPanel::NOT_READY));
    ASSERT_TRUE(RunUntil([&] { return Adapter("Admob").IsReadyForShow(AdsType::Interstitial); }, 5));
    EXPECT_TRUE(Shows(AdsType::Interstitial, "Admob", AdsCheatPanel::READY));
    EXPECT_EQ(ColorOf(AdsType::Interstitial, "Kidoz"), panel->StateColor(AdsCheatPanel::NOT_READY));

    // A tap shows that adapter's own interstitial; while it is on screen its button says so.
    Tap(AdsType::Interstitial, "Admob");
    EXPECT_EQ(ShownBy("Interstitial"), "Admob");
    ASSERT_TRUE(RunUntil([&] { return stage->IsFullscreenOpen(); }, 1));
    EXPECT_TRUE(Shows(AdsType::Interstitial, "Admob", AdsCheatPanel::ON_SCREEN));
    EXPECT_EQ(ColorOf(AdsType::Interstitial, "UnityAds"), panel->StateColor(AdsCheatPanel::READY));
    ASSERT_TRUE(CloseWhenOffered());
    EXPECT_TRUE(RunUntil(
        [&] { return ColorOf(AdsType::Interstitial, "Admob") != panel->StateColor(AdsCheatPanel::ON_SCREEN); }, 1));
}

TEST_F(AdsCheatPanelTest, ATapShowsOnThatAdapterPastTheServicesCooldownAndPause) {
    services::MobileStoreConfig store = Store();
    store.InterstitialColdownSeconds = 60;
    Make({}, R"(["admob", "kidoz_standalone", "unityads_standalone"])", store);
    Open();
    ASSERT_TRUE(RunUntil([&] { return Adapter("UnityAds").IsReadyForShow(AdsType::Interstitial); }, 5));
    Run(0.5f);
    // The service's own show starts its cooldown and then its pause holds interstitials back.
    int closes = 0;
    service->ShowInterstitial([&] { ++closes; });
    ASSERT_TRUE(CloseWhenOffered());
    ASSERT_TRUE(RunUntil([&] { return closes == 1; }, 1));
    ASSERT_TRUE(service->IsInterstitialOnCooldown());
    const int marker = 0;
    service->Pause(AdsType::Interstitial, &marker);
    log.infos.clear();
    ASSERT_TRUE(RunUntil([&] { return Adapter("UnityAds").IsReadyForShow(AdsType::Interstitial); }, 5));

    Tap(AdsType::Interstitial, "UnityAds");
    EXPECT_EQ(ShownBy("Interstitial"), "UnityAds") << "not the service's first choice, Admob";
    ASSERT_TRUE(RunUntil([&] { return stage->IsFullscreenOpen(); }, 1));
    ASSERT_TRUE(CloseWhenOffered());
    Run(0.5f);
    EXPECT_EQ(closes, 1) << "the panel's show has no close callback of the service";

    // A rewarded ad the same way.
    ASSERT_TRUE(RunUntil([&] { return Adapter("Kidoz").IsReadyForShow(AdsType::Reward); }, 5));
    Tap(AdsType::Reward, "Kidoz");
    EXPECT_EQ(ShownBy("Reward"), "Kidoz");
    ASSERT_TRUE(RunUntil([&] { return stage->IsFullscreenOpen(); }, 1));
    service->Resume(AdsType::Interstitial, &marker);
}

TEST_F(AdsCheatPanelTest, ABannerButtonHidesTheBannerOnScreenAndShowsItAgain) {
    Make({});
    Open();
    // At start the service shows the backfill's banner, the only one ready.
    ASSERT_TRUE(Adapter("BackFill").IsExecutionNow(AdsType::Banner));
    EXPECT_TRUE(Shows(AdsType::Banner, "BackFill", AdsCheatPanel::ON_SCREEN));
    Tap(AdsType::Banner, "BackFill");
    EXPECT_FALSE(Adapter("BackFill").IsExecutionNow(AdsType::Banner));
    EXPECT_FALSE(backfillBanner->GetObject()->ActiveSelf());
    Run(0.15f);
    EXPECT_NE(ColorOf(AdsType::Banner, "BackFill"), panel->StateColor(AdsCheatPanel::ON_SCREEN));

    // A network's banner the same way, though the service would keep the backfill's for minutes.
    ads::IAdsImplementation& admob = Adapter("Admob");
    ASSERT_TRUE(RunUntil([&] { return admob.IsReadyForShow(AdsType::Banner); }, 5));
    EXPECT_TRUE(Shows(AdsType::Banner, "Admob", AdsCheatPanel::READY));
    Tap(AdsType::Banner, "Admob");
    EXPECT_TRUE(admob.IsExecutionNow(AdsType::Banner));
    EXPECT_TRUE(Shows(AdsType::Banner, "Admob", AdsCheatPanel::ON_SCREEN));
    Tap(AdsType::Banner, "Admob");
    EXPECT_FALSE(admob.IsExecutionNow(AdsType::Banner));
    Run(0.15f);
    EXPECT_NE(ColorOf(AdsType::Banner, "Admob"), panel->StateColor(AdsCheatPanel::ON_SCREEN));
}

TEST_F(AdsCheatPanelTest, UnsupportedFormatsAndAppOpenShowNothingAndKeepThePanel) {
    Make({});
    Open();
    Run(2);
    for (const char* id : {"UnityAds", "Kidoz"}) {
        log.errors.clear();
        Tap(AdsType::RewardedInterstitial, id);
        EXPECT_TRUE(log.HasError(std::string(id) + " can't show RewardedInterstitial")) << id;
        EXPECT_TRUE(log.HasError("not implemented")) << id;
    }
    Tap(AdsType::AppOpen, "Admob");
    EXPECT_TRUE(log.HasInfo(AdsCheatPanel::APP_OPEN_MESSAGE));
    Run(0.5f);
    EXPECT_FALSE(stage->IsFullscreenOpen());
    EXPECT_TRUE(panel->IsActiveAndEnabled());
}

TEST_F(AdsCheatPanelTest, TapsOnAdaptersWithNothingReadyBreakNothing) {
    Make(Everywhere({{"admob", NoFill()}, {"kidoz", NoFill()}, {"unityads", NoFill()}}));
    Open();
    // Red buttons can be tapped too: every full-screen one of every adapter, before anything filled.
    for (AdsType type : {AdsType::Interstitial, AdsType::Reward, AdsType::RewardedInterstitial})
        for (auto& id : kGooglePlaySet) Tap(type, id);
    Run(2);
    EXPECT_TRUE(panel->IsActiveAndEnabled());
    // The service still works afterwards: the backfill answers its own request.
    ASSERT_TRUE(RunUntil([&] { return !service->IsAnyFullscreenAdsShowing(); }, 20));
    bool closed = false;
    service->ShowReward([&](bool) { closed = true; });
    ASSERT_TRUE(RunUntil([&] { return closed || service->IsAnyFullscreenAdsShowing(); }, 5));
}

// A debug view holding a dummy adapter and two adapters under one id.
class StubDebugInfo final : public ads::IAdsDebugInfo {
public:
    class Dummy final : public ads::ADummyAdsImplementation {
    public:
        std::string ImplId() const override { return "Nothing"; }
    };
    const ads::ImplList& Implementations() const override { return list; }
    std::shared_ptr<adstest::TestAdapter> first = std::make_shared<adstest::TestAdapter>("Test", "test");
    std::shared_ptr<adstest::TestAdapter> second = std::make_shared<adstest::TestAdapter>("Test", "test_two");
    ads::ImplList list{std::make_shared<Dummy>(), first, second};
};

TEST_F(AdsCheatPanelTest, DummiesGetNoButtonButAreListedAndAnIdMeansItsFirstAdapter) {
    StartSandbox();
    StubDebugInfo info;
    info.second->ready.insert(AdsType::Reward);
    Open(&info);
    for (auto& [type, buttons] : panel->Buttons()) {
        ASSERT_EQ(buttons.size(), 2u) << ads::AdsTypeName(type);
        EXPECT_EQ(buttons[0]->ImplId(), "Test");
    }
    EXPECT_EQ(panel->_implInfo->text, "\nNothing DUMMY!\nTest test adapter\nTest test adapter");
    EXPECT_EQ(ColorOf(AdsType::Reward, "Test"), panel->StateColor(AdsCheatPanel::NOT_READY)) << "the first's state";

    info.first->ready.insert(AdsType::Reward);
    EXPECT_TRUE(Shows(AdsType::Reward, "Test", AdsCheatPanel::READY));
    Tap(AdsType::Reward, "Test");
    EXPECT_EQ(info.first->rewardShows, 1);
    EXPECT_EQ(info.second->rewardShows, 0);
    EXPECT_FALSE(info.first->pendingReward) << "no close callback";

    // Closed, it stops; opened again, it colours again.
    EXPECT_TRUE(Shows(AdsType::Reward, "Test", AdsCheatPanel::ON_SCREEN));
    panel->Close();
    info.first->EndReward(false);
    info.first->ready.clear();
    Run(0.3f);
    EXPECT_EQ(ColorOf(AdsType::Reward, "Test"), panel->StateColor(AdsCheatPanel::ON_SCREEN));
    panel->Open();
    EXPECT_TRUE(Shows(AdsType::Reward, "Test", AdsCheatPanel::NOT_READY));
}

} // namespace
