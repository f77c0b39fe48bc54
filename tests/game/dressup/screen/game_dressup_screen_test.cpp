// The dress-up screen over the packaged scene and a small test catalogue: the browser, the couple
// start, the camera, taps and the interstitial.
#include "ads/core/IAdsService.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/persistence/Keys.h"
#include "game/persistence/RestoringDollState.h"
#include "game/support/GameEngine.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

class FakeAds : public ads::IAdsService {
public:
    int interstitials = 0;
    engine::Signal<> banner;
    engine::Signal<>& OnBannerStateUpdated() override { return banner; }
    void Init(const std::vector<ads::AdsType>&) override {}
    void ShowReward(ads::BoolCallback) override {}
    void ShowRewardedInterstitial(ads::BoolCallback) override {}
    void ShowInterstitial(ads::Callback) override { ++interstitials; }
    bool IsInterstitialOnCooldown() const override { return false; }
    void ShowBanners() override {}
    void HideBanners() override {}
    bool IsBannerShowed() const override { return false; }
    bool IsBannerPaused() const override { return false; }
    Vec2 GetBannerSize() override { return {0, 0}; }
    void Pause(ads::AdsType, ads::Suspender) override {}
    void Resume(ads::AdsType, ads::Suspender) override {}
    bool SupportedInThisPlatform() const override { return true; }
    bool SupportedInThisPlatform(ads::AdsType) const override { return true; }
    bool IsReadyForShow(ads::AdsType) const override { return true; }
    bool IsReadyForShow_RealAd(ads::AdsType) const override { return false; }
    bool IsAnyFullscreenAdsShowing() const override { return false; }
};

// A small catalogue: list 0 the girl's, list 1 boy 1's. Items draw a packaged sprite so taps hit them.
void WriteCatalogue(const enginetest::TempDir& overlay) {
    overlay.Write("catalogue/catalogue.json", R"({"lists": ["catalogue/girl.json", "catalogue/boy_1.json"],
        "dolls": {"girls": ["dolls/girl_1.json"], "boys": ["dolls/boy_1.json"]},
        "artComponents": [{"type": "SpriteAlphaCollider"}],
        "equippedByDefault": ["Cities_girl_1/City_1"]})");
    overlay.Write("catalogue/girl.json", R"({"icon": "ui/icon_star",
      "groupLook": {"bg": "ui_dressup/tab", "bgSelected": "ui_dressup/tab_selected", "itemBg": "ui_dressup/item", "itemBgEquipped": "ui_dressup/item_worn"},
      "groups": [
        {"name": "Cities_girl_1", "icon": "ui_dressup/group_cities", "items": [
          {"name": "City_1", "art": "ui/panel", "order": -100, "slots": ["BackgroundPicture"], "components": [{"type": "backg"}]}]},
        {"name": "Hair_girl_1", "icon": "ui_dressup/group_hair", "camera": {"position": [-2.4, 1.0], "size": 3}, "items": [
          {"name": "H1", "art": "ui/panel", "order": 50, "slots": ["Girl_Hair"]},
          {"name": "H2", "art": "ui/panel", "order": 50, "slots": ["Girl_Hair"], "flags": ["locking"]}]},
        {"name": "Tops_girl_1", "icon": "ui_dressup/group_tops", "items": [
          {"name": "T1", "art": "ui/panel", "order": 30, "slots": ["Girl_TShirt"], "flags": ["upper_cloth", "locking"]},
          {"name": "T2", "art": "ui/panel", "order": 30, "slots": ["Girl_TShirt"], "flags": ["upper_cloth", "locking"]},
          {"name": "T3", "art": "ui/panel", "order": 30, "slots": ["Girl_TShirt"], "flags": ["upper_cloth", "locking"]}]},
        {"name": "Pets_girl_1", "icon": "ui_dressup/group_pets", "items": [
          {"name": "Dog", "art": "ui/panel", "order": 80, "slots": ["Girl_Dog"], "flags": ["animal", "locking"]}]}]})");
    overlay.Write("catalogue/boy_1.json", R"({"icon": "ui/icon_star",
      "groupLook": {"bg": "ui_dressup/tab", "bgSelected": "ui_dressup/tab_selected", "itemBg": "ui_dressup/item", "itemBgEquipped": "ui_dressup/item_worn"},
      "groups": [
        {"name": "Hair_boy_1", "icon": "ui_dressup/group_hair", "items": [
          {"name": "BH1", "art": "ui/panel", "order": 50, "slots": ["Man_Hair"]},
          {"name": "BH2", "art": "ui/panel", "order": 50, "slots": ["Man_Hair"], "flags": ["locking"]}]}]})");
    overlay.Write("dolls/girl_1.json", R"({"name": "Girl_1", "tag": "PlayerGirl", "position": [-2.4, -8],
        "components": [{"type": "Doll", "ava": "ui_dressup/icon_girl",
                        "defaultDollSpecificItems": ["template:catalogue/Hair_girl_1/H1"]}]})");
    overlay.Write("dolls/boy_1.json", R"({"name": "Boy_1", "tag": "PlayerMan", "position": [2.4, -8],
        "components": [{"type": "Doll", "ava": "ui_dressup/icon_boy",
                        "defaultDollSpecificItems": ["template:catalogue/Hair_boy_1/BH1"]}]})");
}

class DressUpScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        WriteCatalogue(overlay);
        StartEngine();
    }
    void TearDown() override { engine.reset(); }
    void StartEngine() {
        Platform p = enginetest::HeadlessPlatform(540, 960);
        ASSERT_TRUE(p.render);
        auto store = std::make_unique<MemoryKeyValueStore>();
        p.store = std::move(store);
        engine = gametest::ComposedGameEngine(std::move(p), data.Path(), overlay.Path());
    }
    GameDressUp& LoadScreen() {
        EXPECT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        GameDressUp* gd = GameDressUp::Instance();
        EXPECT_NE(gd, nullptr);
        gd->_adsService = &ads;
        return *gd;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine->Step(1.f / 60);
    }
    EquippableItem* Item(const std::string& id) { return gametest::Game<Catalogue>().FindItem(id); }

    enginetest::TempDir overlay, data;
    std::unique_ptr<Engine> engine;
    FakeAds ads;
};

} // namespace

TEST(DressUpBrowser, ContentPanelsAreSizedFromTheTwoAuthoredButtons) {
    struct Case {
        Vec3 step;
        int count;
        Vec2 size;
    };
    for (const Case c :
         {Case{{100, 0, 0}, 7, {712, 0}}, Case{{0, -120, 0}, 10, {12, 1250}}, Case{{215, 0, 0}, 0, {12, 0}}}) {
        const Vec2 s = GameDressUp::PanelSizeFor(c.step, c.count);
        EXPECT_FLOAT_EQ(s.x, c.size.x) << c.count;
        EXPECT_FLOAT_EQ(s.y, c.size.y) << c.count;
    }
}

TEST_F(DressUpScreen, UnlockKeyNamesTheButtonTheDollAndTheGroup) {
    GameDressUp& gd = LoadScreen();
    Object* button = Instantiate(*gd.btnItem0.Get(), gd.panelItems.Get(), false);
    button->Child(3)->SetName("LockReward5");
    PlayerPrefs::SetInt(keys::is_active_doll, 0);
    LockSelection::Current().index_group = 3;
    EXPECT_EQ(GameDressUp::UnlockKey(*button), "LockReward5_doll_0group_index3");
}

TEST_F(DressUpScreen, StartingACoupleWearsTheDefaultsAndAProtectedSlotStaysFilled) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    ASSERT_TRUE(gd.doll_1 && gd.doll_2);
    EquippableItem* h1 = Item("Hair_girl_1/H1");
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(h1));
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(Item("Cities_girl_1/City_1"))) << "the city is worn by the girl";
    EXPECT_TRUE(gd.doll_2->HasItemEquipped(Item("Hair_boy_1/BH1")));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FirstLaunch), 1);

    enginetest::LogCapture log;
    PlayerPrefs::SetInt(keys::is_active_doll, 0);
    gd.ToggleItemEquippedState(h1, true); // Girl_Hair is one of the slots that can't be emptied
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(h1));
    EXPECT_TRUE(log.HasInfo("Item Already exist"));
    EquippableItem* t1 = Item("Tops_girl_1/T1");
    gd.ToggleItemEquippedState(t1, true);
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(t1));
    gd.ToggleItemEquippedState(t1, true);
    EXPECT_FALSE(gd.doll_1->HasItemEquipped(t1)) << "an ordinary item comes off";
}

TEST_F(DressUpScreen, SecondPressOnTheGirlButtonZoomsOutWithoutRebuildingTheStrip) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(1);
    Camera* cam = gd.camera.Get();
    gd.OnItemGroupBtnPressed(gd.btnItemGroups[1].Get()); // hair: a close-up
    Seconds(1);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    const auto groupsBefore = gd.viewedItemGroups;
    gd.BtnEnumGirl(); // the girl was made active by the couple start: this is the second press
    Seconds(1);
    EXPECT_FLOAT_EQ(cam->orthographicSize, gd.defaultCameraOrthoSize);
    EXPECT_EQ(gd.selectedItemGroupIndex, 1) << "the strip keeps its selection";
    EXPECT_EQ(gd.viewedItemGroups.size(), groupsBefore.size());
}

TEST_F(DressUpScreen, RandomUnlockOpensAtMostFourItemsAllFromTheGirlsList) {
    GameDressUp& gd = LoadScreen();
    PlayerPrefs::SetInt(keys::new_item_unlock, 1);
    auto lockedIn = [&](int list) {
        int n = 0;
        for (auto& g : gd.itemGroupsLists[static_cast<size_t>(list)]->groups)
            for (auto& i : g->items) n += i->locking ? 1 : 0;
        return n;
    };
    const int girlBefore = lockedIn(0), boyBefore = lockedIn(1);
    gd.BtnPlayFirstCouple();
    const int opened = girlBefore - lockedIn(0);
    EXPECT_GE(opened, 0);
    EXPECT_LE(opened, 4);
    EXPECT_EQ(lockedIn(1), boyBefore) << "the boy's list is never touched";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::new_item_unlock), 0);
}

TEST_F(DressUpScreen, ASavedOutfitIsWornAgainByTheDollItsGroupNames) {
    GameDressUp& gd = LoadScreen();
    const int couple = 1;
    gametest::Game<RestoringDollState>().SaveEquipped(couple, {RestoringDollState::Item::FromString("Hair_boy_1/BH2"),
                                                               RestoringDollState::Item::FromString("Tops_girl_1/T2"),
                                                               RestoringDollState::Item::FromString("Hair_girl_1/H1")});
    gd.BtnPlayFirstCouple();
    EXPECT_TRUE(gd.doll_2->HasItemEquipped(Item("Hair_boy_1/BH2")));
    EXPECT_FALSE(gd.doll_1->HasItemEquipped(Item("Hair_boy_1/BH2")));
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(Item("Tops_girl_1/T2")));
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(Item("Cities_girl_1/City_1"))) << "the chosen city is shown";
}

TEST_F(DressUpScreen, CameraEasesLinearlyAndTheSameFramingStartsNothing) {
    GameDressUp& gd = LoadScreen();
    Seconds(0.1f);
    Camera* cam = gd.camera.Get();
    gd.cameraTransitionDurationSec = 0.5f;
    gd.SetCameraPosAndSize(gd.defaultCameraPos, 8);
    gd.LerpCameraToPosAndSize(gd.defaultCameraPos, 4);
    Seconds(0.25f);
    EXPECT_NEAR(cam->orthographicSize, 6, 0.15);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4) << "ends exactly at the requested size";

    // A pending routine survives a request for the framing the camera already has.
    const size_t before = engine->GetWorld().Routines().Count();
    gd.StartRoutine([]() -> Routine { co_await engine::Seconds(10); }());
    gd.LerpCameraToPosAndSize(gd.defaultCameraPos, 4);
    EXPECT_EQ(engine->GetWorld().Routines().Count(), before + 1);
}

TEST(DressUpTaps, TheHighestSortingOrderUnderTheTapWins) {
    World world;
    world.SetActiveScene(std::make_unique<Scene>("T"));
    auto make = [](const char* name, int order) {
        Object* o = Object::Create(name);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sortingOrder = order;
        return o->AddComponent<BoxCollider2D>();
    };
    Collider2D* low = make("Low", 5);
    Collider2D* high = make("High", 7);
    Collider2D* other = make("AlsoSeven", 7);
    EXPECT_EQ(GameDressUp::GetFrontmostSpriteFromColliders({low, high, other})->GetObject()->Name(), "High")
        << "on equal orders the first collider in the list wins";
    EXPECT_EQ(GameDressUp::GetFrontmostSpriteFromColliders({low})->GetObject()->Name(), "Low");
    EXPECT_EQ(GameDressUp::GetFrontmostSpriteFromColliders({}), nullptr);
}

TEST_F(DressUpScreen, TappingAWornPetAsksWithThePetTrashIcon) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    EquippableItem* dog = Item("Pets_girl_1/Dog");
    PlayerPrefs::SetInt(keys::is_active_doll, 0);
    gd.ToggleItemEquippedState(dog, true);
    EquippableItem* copy = gd.doll_1->DisplayedCopyOf(dog);
    ASSERT_NE(copy, nullptr);
    const Vec2 world = copy->GetObject()->Position().XY();
    gd.SetCameraPosAndSize(gd.defaultCameraPos, gd.defaultCameraOrthoSize);
    const Vec2 screen = gd.camera->WorldToScreenPoint(world);
    gd.HandleOnTouchDownEvent({screen.x, screen.y, 0});
    ASSERT_TRUE(gd.popupUnequipQ->ActiveSelf()) << "the question is shown";
    EXPECT_EQ(gd.trash->sprite, gd.trashIcons[1]);
    gd.OnUnequipItemA(true);
    EXPECT_FALSE(gd.doll_1->HasItemEquipped(dog));
    EXPECT_FALSE(gd.popupUnequipQ->ActiveSelf());
}

TEST_F(DressUpScreen, EveryCreationStartsWithoutACouple) {
    GameDressUp& first = LoadScreen();
    EXPECT_EQ(first.current_couple_id(), 9);
    first.BtnPlayFirstCouple();
    EXPECT_EQ(first.current_couple_id(), 1);
    Seconds(0.1f);
    // Home and back: the new screen has no couple until one is chosen.
    GameDressUp& again = LoadScreen();
    EXPECT_EQ(again.current_couple_id(), 9);
}

TEST_F(DressUpScreen, AnInterstitialIsOfferedOnEveryCreationButTheFirst) {
    LoadScreen();
    Seconds(1.5f);
    EXPECT_EQ(ads.interstitials, 0) << "the very first creation on the device shows none";
    LoadScreen();
    Seconds(0.5f);
    EXPECT_EQ(ads.interstitials, 0) << "about one second after creation";
    Seconds(1);
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(DressUpScreen, ACameraMoveSoonAfterCreationKeepsTheStartInterstitial) {
    LoadScreen();
    Seconds(1.5f);
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.2f);
    // The hair group frames a close-up: the camera eases while the interstitial is still pending.
    gd.OnItemGroupBtnPressed(gd.btnItemGroups.at(1).Get());
    gd.LerpCameraToPosAndSize(gd.defaultCameraPos, gd.defaultCameraOrthoSize);
    Seconds(1.5f);
    EXPECT_EQ(ads.interstitials, 1);
}
