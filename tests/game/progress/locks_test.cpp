// Item locks on the packaged dress-up screen: the reward dialog and its wait against a scripted ad
// service, the reward keys (one per button, shared by the boys), the progress tiers and the bonus
// items of a game start.
#include "ads/support/QuietAdsService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/persistence/Keys.h"
#include "game/progress/LoadingReward.h"
#include "game/progress/Locking.h"
#include "game/progress/ProgressUnlock.h"
#include "game/support/GameEngine.h"
#include "services/shared/ApplicationEventService.h"
#include "services/shared/PlayerProgress.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// An ad service whose rewarded readiness the test sets; a shown rewarded ad waits for the test to
// close it (Close) with or without its reward.
class ScriptedAds : public adstest::QuietAdsService {
public:
    // A real ad makes both readiness questions true. A fallback ad makes only the general one
    // true, and the reward wait tells the two apart by that difference.
    bool realReady = false;
    bool fallbackReady = false;
    int rewardsShown = 0;
    // Holds one callback at a time; showing another ad replaces it.
    ads::BoolCallback pending;
    // The callback is moved out and the field cleared before the call, so a callback that shows
    // another ad can store a new one without losing it. With no ad open this does nothing.
    void Close(bool rewarded) {
        auto cb = std::move(pending);
        pending = nullptr;
        if (cb) cb(rewarded);
    }

    void ShowReward(ads::BoolCallback cb) override {
        ++rewardsShown;
        pending = std::move(cb);
    }
    bool IsReadyForShow(ads::AdsType t) const override {
        return t == ads::AdsType::Reward && (realReady || fallbackReady);
    }
    bool IsReadyForShow_RealAd(ads::AdsType t) const override { return t == ads::AdsType::Reward && realReady; }
};

class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Platform p = enginetest::HeadlessPlatform(540, 960);
        ASSERT_TRUE(p.render);
        p.store = std::make_unique<MemoryKeyValueStore>();
        engine = gametest::ComposedGameEngine(std::move(p), data.Path());
    }
    // The engine goes here, ahead of the members. The scripted ads are declared last and would
    // otherwise be destroyed first, while the reward wait still points at them.
    void TearDown() override { engine.reset(); }

    // Loads the screen and runs one frame, so that the singletons exist before they are used. The
    // checks are EXPECT because a function returning a reference cannot use ASSERT.
    GameDressUp& LoadScreen() {
        EXPECT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        Frames(1);
        GameDressUp* gd = GameDressUp::Instance();
        EXPECT_NE(gd, nullptr);
        EXPECT_NE(LoadingReward::Instance(), nullptr);
        EXPECT_NE(Locking::Instance(), nullptr);
        // The swap is made after the first frame and before a test can start a wait, so each wait
        // asks the scripted service.
        LoadingReward::Instance()->_adsService = &ads;
        return *gd;
    }
    // The screen with the first couple started, the boy active and group `group` selected.
    GameDressUp& BoyGroup(int group) {
        // The order matters: a couple is started, then the boy is made active, and only then is
        // the group pressed, because a group is opened for the active doll.
        GameDressUp& gd = LoadScreen();
        gd.BtnPlayFirstCouple();
        gd.BtnEnumBoy();
        gd.OnItemGroupBtnPressed(gd.btnItemGroups.at(static_cast<size_t>(group)).Get());
        Frames(1);
        return gd;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(1.f / 60);
    }
    // Adding a half rounds to the nearest frame, so a float product just under a whole number does
    // not lose one: 1.1 seconds is 66 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    EquippableItem* ItemOf(int list, int group, int item) {
        return gametest::Game<Catalogue>()
            .Lists()
            .at(static_cast<size_t>(list))
            ->groups.at(static_cast<size_t>(group))
            ->items.at(static_cast<size_t>(item))
            .Get();
    }
    // An item button's children are used by position: 0 is the lock, 2 the highlight and 3 the
    // reward overlay.
    static Object* Overlay(GameDressUp& gd, int button) {
        return gd.btnItems.at(static_cast<size_t>(button))->Child(3);
    }
    // Presses the overlay of button `button`, confirms, and lets the wait run `seconds`.
    void AskForReward(GameDressUp& gd, int button, float seconds) {
        // The overlay passed here tells the dialog which button the reward is for; BtnReward then
        // starts the wait.
        Locking::Instance()->BtnLock(Overlay(gd, button));
        EXPECT_TRUE(Locking::Instance()->dialogReward->ActiveSelf());
        Locking::Instance()->BtnReward();
        Seconds(seconds);
    }
    LoadingReward& Loading() { return *LoadingReward::Instance(); }

    enginetest::TempDir data;
    std::unique_ptr<Engine> engine;
    ScriptedAds ads;
};

TEST_F(Locks, ARealAdReadyAtTheFirstWakeIsShownAtOnceWithTheBarFull) {
    GameDressUp& gd = BoyGroup(5);
    ads.realReady = true;
    AskForReward(gd, 3, 0.5f);
    EXPECT_EQ(ads.rewardsShown, 0) << "the routine wakes after one second";
    EXPECT_FALSE(Loading().btnYes->interactable);
    EXPECT_FALSE(Loading().btnNo->interactable);
    // With the 0.5 seconds before, this makes 1.1, just past the first wake at one second.
    Seconds(0.6f);
    EXPECT_EQ(ads.rewardsShown, 1);
    EXPECT_FALSE(Locking::Instance()->dialogReward->ActiveSelf());
    // LoadingOff: the bar is empty again for the next time and the buttons work.
    EXPECT_EQ(Loading().fillLoading->fillAmount, 0);
    EXPECT_TRUE(Loading().btnYes->interactable);
    Seconds(3);
    EXPECT_EQ(ads.rewardsShown, 1) << "the wait ended with the ad";
}

TEST_F(Locks, AFallbackAdIsShownOnlyAtTheFirstWakeAfterTheFullWait) {
    EXPECT_EQ(LoadingReward::WaitRealAdTimeFor(false), 10);
    EXPECT_EQ(LoadingReward::WaitRealAdTimeFor(true), 2);
    ASSERT_TRUE(Application::IsDevelopmentBuild()); // the test engine: 2 seconds
    GameDressUp& gd = BoyGroup(5);
    ads.fallbackReady = true;
    // At 1.1 seconds the routine has woken once, so the bar stands at 1 / 2 = 0.5. A bar that
    // moved with each frame would be at 0.55, outside the tolerance of 0.02.
    AskForReward(gd, 3, 1.1f);
    EXPECT_EQ(ads.rewardsShown, 0);
    EXPECT_NEAR(Loading().fillLoading->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(Locking::Instance()->dialogReward->ActiveSelf());
    // Now at 2.1 seconds, past the second wake, the full wait is over and the fallback ad may be
    // shown.
    Seconds(1);
    EXPECT_EQ(ads.rewardsShown, 1);
    EXPECT_FALSE(Locking::Instance()->dialogReward->ActiveSelf());
}

TEST_F(Locks, WithNoAdTheWaitKeepsPollingAndLosingFocusOnlyHidesTheDialog) {
    GameDressUp& gd = BoyGroup(5);
    // Four seconds is twice the development wait, so running out of time does not end the polling.
    AskForReward(gd, 3, 4);
    EXPECT_EQ(ads.rewardsShown, 0);
    EXPECT_TRUE(Loading().IsWaiting());
    EXPECT_FALSE(Loading().btnYes->interactable);
    services::ApplicationEventService::OnAppFocus.Raise(false);
    EXPECT_FALSE(Locking::Instance()->dialogReward->ActiveSelf());
    ads.fallbackReady = true;
    // The routine wakes once a second, so 1.1 seconds contains at least one wake after the ad
    // became ready.
    Seconds(1.1f);
    EXPECT_EQ(ads.rewardsShown, 1) << "the hidden wait still shows the ad once one is ready";
}

TEST_F(Locks, ARewardOpensTheBoysButtonUnderItsOwnKeyForEveryBoy) {
    // Button 3 of group 5 is locked for both boys here.
    ItemOf(1, 5, 3)->locking = true;
    // Both locks are set before the screen is loaded, so the buttons are built from them.
    ItemOf(2, 5, 3)->locking = true;
    GameDressUp& gd = BoyGroup(5);
    Object* overlay = Overlay(gd, 3);
    ASSERT_TRUE(overlay->ActiveSelf());
    ads.realReady = true;
    AskForReward(gd, 3, 1.1f);
    ads.Close(true);
    // The key joins the overlay's name, the doll and the group. It says doll 1 for the boys in
    // general, which is why the second boy below finds the item open.
    EXPECT_EQ(PlayerPrefs::GetInt("LockReward3_doll_1group_index5"), 1);
    EXPECT_TRUE(overlay->Child(0)->ActiveSelf()) << "the opening effect";
    // Long enough for the opening effect to finish and the overlay to go.
    Seconds(1.6f);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(gd.btnItems[3]->Child(0)->ActiveSelf()) << "the lock went after 0.7 s";

    // Another boy, the same group and position: open too.
    PlayerPrefs::SetInt(keys::enum_boy, 2);
    // The stored boy is changed first; rebuilding the list and selecting the group then works out
    // the locks for him from the saved key.
    gd.ViewItemGroupList(2);
    gd.SelectItemGroup(5);
    EXPECT_FALSE(Overlay(gd, 3)->ActiveSelf());
    EXPECT_FALSE(gd.btnItems[3]->Child(0)->ActiveSelf());
}

TEST_F(Locks, EveryButtonHasItsOwnRewardKeySoUnlockingOneLeavesTheOtherLocked) {
    // The pets: items 0 and 1 (the two authored buttons) and 2 (a clone) are all locked.
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    gd.OnItemGroupBtnPressed(gd.btnItemGroups.at(13).Get());
    // The names carry the button's index, on the clone too. A clone that kept its source's name
    // would share its key, and one reward would open both.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Overlay(gd, i)->Name(), "LockReward" + std::to_string(i));
        EXPECT_EQ(gd.btnItems[static_cast<size_t>(i)]->Child(0)->Name(), "Lock" + std::to_string(i));
        EXPECT_TRUE(Overlay(gd, i)->ActiveSelf());
    }
    ads.realReady = true;
    AskForReward(gd, 1, 1.1f);
    ads.Close(true);
    EXPECT_EQ(PlayerPrefs::GetInt("LockReward1_doll_0group_index13"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("LockReward0_doll_0group_index13"));
    // Selecting the group again redraws the buttons from the stored keys, so this shows what was
    // saved and not just what the effect left on screen.
    gd.SelectItemGroup(13);
    EXPECT_TRUE(Overlay(gd, 0)->ActiveSelf()) << "item 0 keeps its lock";
    EXPECT_FALSE(Overlay(gd, 1)->ActiveSelf());
}

TEST_F(Locks, AnAdClosedWithoutRewardLeavesTheItemLocked) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    gd.OnItemGroupBtnPressed(gd.btnItemGroups.at(13).Get());
    ads.realReady = true;
    AskForReward(gd, 0, 1.1f);
    // Without an ad open, Close would do nothing and the checks below would pass for no reason.
    ASSERT_EQ(ads.rewardsShown, 1);
    ads.Close(false);
    // Longer than the 1.6 seconds a rewarded opening is given, so an unlock that came late would
    // be seen.
    Seconds(2);
    EXPECT_FALSE(PlayerPrefs::HasKey("LockReward0_doll_0group_index13"));
    EXPECT_TRUE(Overlay(gd, 0)->ActiveSelf());
    EXPECT_TRUE(gd.btnItems[0]->Child(0)->ActiveSelf());
    EXPECT_FALSE(Locking::Instance()->dialogReward->ActiveSelf());
}

TEST_F(Locks, ProgressTiersOpenAMiddleItemEveryThirdStartAndAPremiumItemEveryFourth) {
    LoadScreen(); // the screen's own start counts the first visit
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midle_progress), 1);
    ItemOf(0, 1, 0)->locking = true;
    auto* tiers = Object::Create("Tiers")->AddComponent<ProgressUnlock>();
    // Disabled, so that the component does not count a visit of its own and only the explicit
    // calls move the counters.
    tiers->SetEnabled(false);
    tiers->maxValueMidleGroup = 5;
    tiers->maxValuePremiumGroup = 5;
    // The second visit, counting the screen's own: neither tier is due.
    tiers->CountVisit();
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::midlegroup));
    tiers->CountVisit(); // the third start
    // The third visit moves the middle tier on to group 1, item 0, the item locked above. Its
    // counter starts again from 0 and the item is opened in the catalogue at once.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midlegroup), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midleitem), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midle_progress), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::unlock_new_midle_item), 1);
    EXPECT_FALSE(ItemOf(0, 1, 0)->locking);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::premiumgroup));
    tiers->CountVisit(); // the fourth
    EXPECT_EQ(PlayerPrefs::GetInt(keys::premiumgroup), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::premiumitem), 0);
    // At the last group the walk goes back to the first for the next item.
    PlayerPrefs::SetInt(keys::midlegroup, 5);
    PlayerPrefs::SetInt(keys::midle_progress, 2);
    // The counter goes from 2 to 3, so a step is due. Group 5 is the maximum set above, so the
    // group returns to 0 and the item moves from 0 to 1.
    tiers->CountVisit();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midlegroup), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::midleitem), 1);
}

TEST_F(Locks, AGameStartAfterTheShowOpensBonusItemsAndShowsThem) {
    // Set before the screen loads; the start of the couple uses it up, as the 0 below shows.
    PlayerPrefs::SetInt(keys::new_item_unlock, 1);
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::new_item_unlock), 0);
    ASSERT_EQ(gd.newItems.size(), 4u);
    ASSERT_TRUE(gd.newItemsPanel);
    EXPECT_TRUE(gd.newItemsPanel->ActiveInHierarchy());
    // The number of bonus items is not fixed, so the test asks for at least one picture and for
    // between one and four marked groups.
    int shown = 0;
    for (auto& img : gd.newItems)
        if (img->GetObject()->ActiveSelf()) {
            ++shown;
            EXPECT_TRUE(img->sprite);
        }
    EXPECT_GE(shown, 1);
    int marked = 0;
    for (auto& b : gd.btnItemGroups)
        if (auto* u = b->GetComponent<BtnItemGroupUnlock>(); u && u->unlock) ++marked;
    EXPECT_GE(marked, 1);
    EXPECT_LE(marked, 4);
    // Pressing a marked group highlights its bonus item; the next group change clears it.
    for (size_t g = 0; g < gd.btnItemGroups.size(); ++g) {
        auto* u = gd.btnItemGroups[g]->GetComponent<BtnItemGroupUnlock>();
        if (!u || !u->unlock) continue;
        gd.OnItemGroupBtnPressed(gd.btnItemGroups[g].Get());
        // ItemUnlock is the position of the bonus item among the buttons of its group.
        Object* bonus = gd.btnItems.at(static_cast<size_t>(u->ItemUnlock)).Get();
        EXPECT_TRUE(bonus->Child(2)->ActiveSelf());
        EXPECT_EQ(Locking::Instance()->curent_Gameobject(), bonus->Child(0));
        // Any other group will do: group 1 if the marked one is 0, otherwise group 0.
        gd.OnItemGroupBtnPressed(gd.btnItemGroups[g == 0 ? 1 : 0].Get());
        EXPECT_FALSE(bonus->Child(2)->ActiveSelf());
        break;
    }
}

TEST_F(Locks, TheDeclineButtonHidesTheDialogAndFurtherOverlaysFollowTheirKeys) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    gd.OnItemGroupBtnPressed(gd.btnItemGroups.at(13).Get());
    Locking::Instance()->BtnLock(Overlay(gd, 0));
    Locking::Instance()->BtnCloseDialog();
    EXPECT_FALSE(Locking::Instance()->dialogReward->ActiveSelf());
    Seconds(2);
    EXPECT_EQ(ads.rewardsShown, 0);

    // Overlays of the lock list show unless the key named by the overlay is 1.
    PlayerPrefs::SetInt("LockCityBonus", 1);
    Object* root = Object::Create("MoreLocks");
    Object* open = Object::Create("LockCityBonus", root);
    Object* shut = Object::Create("LockCityOther", root);
    // Each overlay starts in the state opposite to the one expected, so both have to be changed by
    // the component for the test to pass.
    open->SetActive(true);
    shut->SetActive(false);
    // The root is inactive while the component is added and filled in, so the list and the dialog
    // are set before it starts.
    root->SetActive(false);
    auto* locking = root->AddComponent<Locking>();
    locking->unlock = {open, shut};
    locking->dialogReward = Object::Create("Dialog", root);
    root->SetActive(true);
    Frames(1);
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_TRUE(shut->ActiveSelf());
    EXPECT_FALSE(locking->dialogReward->ActiveSelf());
}

TEST(PlayerProgressRecord, SaveCallsTheCallbackGivenToInitAndNothingBefore) {
    services::PlayerProgress progress;
    int saves = 0;
    // Before Init there is no callback, and saving must then pass quietly, as must setting the
    // default data.
    progress.Save();
    progress.SetDefaultData();
    progress.Init([&] { ++saves; });
    progress.Save();
    progress.Save();
    // Exactly two: the calls made before Init are not kept and replayed once the callback arrives.
    EXPECT_EQ(saves, 2);
}

} // namespace
