// The dress-up screen over the packaged scene and a small test catalogue: the browser, the couple
// start, the camera, taps and the interstitial.
#include "ads/support/QuietAdsService.h"
#include "consent/ConsentRevokeButton.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/store/SqliteKeyValueStore.h"
#include "engine/platform/testing/RecordingAudioDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/dressup/ActiveDollMarker.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ItemTileDrag.h"
#include "game/dressup/WearSparkle.h"
#include "game/items/CatalogueLoader.h"
#include "game/persistence/Keys.h"
#include "game/persistence/RestoringDollState.h"
#include "game/portraits/CashImageDoll.h"
#include "game/support/GameEngine.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;
using namespace game;

namespace {

class FakeAds : public adstest::QuietAdsService {
public:
    int interstitials = 0;
    void ShowInterstitial(ads::Callback) override { ++interstitials; }
    bool IsReadyForShow(ads::AdsType) const override { return true; }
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
          {"name": "BH2", "art": "ui/panel", "order": 50, "slots": ["Man_Hair"], "flags": ["locking"]}]},
        {"name": "Tops_boy_1", "icon": "ui_dressup/group_tops", "items": [
          {"name": "BT1", "art": "ui/panel", "order": 30, "slots": ["Man_TShirt"], "flags": ["upper_cloth", "colorizedChild"],
           "children": [{"name": "BT1_fill", "components": [{"type": "SpriteRenderer", "sprite": "ui/panel", "sortingOrder": 29}]}]},
          {"name": "BT2", "art": "ui/panel", "order": 30, "slots": ["Man_TShirt"], "flags": ["upper_cloth"]}]},
        {"name": "Eyes_boy_1", "icon": "ui_dressup/group_eyes", "items": [
          {"name": "BE1", "art": "ui/panel", "order": 4, "slots": ["Man_Eyes"], "variants": [
            {"name": "Iris_a", "art": "ui/panel", "order": 5, "button": "ui/panel"},
            {"name": "Iris_b", "art": "ui/panel", "order": 5, "button": "ui/panel"},
            {"name": "Iris_c", "art": "ui/panel", "order": 5, "button": "ui/panel"}]}]}]})");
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
    // With `onDisk`, the store is a file in the data folder (what the next start and a second
    // connection read) and the platform has a window that can send the app to the background.
    void StartEngine(bool onDisk = false, bool withSound = false, Vec2i screen = {540, 960}) {
        engine.reset(); // one engine at a time
        Platform p = enginetest::HeadlessPlatform(screen.x, screen.y);
        ASSERT_TRUE(p.render);
        audio = nullptr;
        if (withSound) {
            auto device = std::make_unique<RecordingAudioDevice>();
            audio = device.get();
            p.audio = std::move(device);
        }
        if (onDisk) {
            p.store = SqliteKeyValueStore::Open(StorePath());
            auto w = std::make_unique<HeadlessWindow>(screen);
            window = w.get();
            p.window = std::move(w);
        } else {
            p.store = std::make_unique<MemoryKeyValueStore>();
            window = nullptr;
        }
        engine = gametest::ComposedGameEngine(std::move(p), data.Path(), overlay.Path());
    }
    std::string StorePath() const { return data.Path() + "/store.sqlite"; }
    std::vector<char> PictureBytes(int couple) const {
        std::ifstream in(data.Path() + "/DollImage_" + std::to_string(couple), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The outfit list of couple `couple` as it is on disk now.
    std::vector<std::string> OutfitOnDisk(int couple) const {
        auto reader = SqliteKeyValueStore::Open(StorePath());
        std::vector<std::string> items;
        const std::string list = "alst_EquippedItemsList_couple" + std::to_string(couple);
        for (int i = 0, n = reader->GetInt(list + "_cnt"); i < n; ++i)
            items.push_back(reader->GetString(list + "_" + std::to_string(i)));
        std::sort(items.begin(), items.end());
        return items;
    }
    // The object named `name` anywhere in the scene (inactive ones too) is shown.
    bool Shown(const std::string& name) const {
        Object* found = Named(name);
        EXPECT_NE(found, nullptr) << name;
        return found && found->ActiveInHierarchy();
    }
    // The object named `name` anywhere in the scene, inactive ones too.
    Object* Named(const std::string& name) const {
        Object* found = nullptr;
        for (const auto& r : engine->GetWorld().ActiveScene()->Roots())
            r->Walk(
                [&](Object& o) {
                    if (!found && o.Name() == name) found = &o;
                },
                true);
        return found;
    }
    // The girl in T2 and the boy in BH2, as taps on their tiles would dress them.
    void DressTheCouple(GameDressUp& gd) {
        PlayerPrefs::SetInt(keys::is_active_doll, 0);
        gd.ToggleItemEquippedState(Item("Tops_girl_1/T2"), true);
        PlayerPrefs::SetInt(keys::is_active_doll, 1);
        gd.ToggleItemEquippedState(Item("Hair_boy_1/BH2"), true);
        PlayerPrefs::SetInt(keys::is_active_doll, 0);
    }
    HeadlessWindow* window = nullptr;
    RecordingAudioDevice* audio = nullptr;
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

// The back key quits at once and a phone may end an app in the background: the outfit the child
// dressed is on disk whichever way the couple is left, as the rating would have stored it.
TEST_F(DressUpScreen, TheDressedOutfitIsStoredWhenTheAppQuitsGoesToTheBackgroundOrTheChildGoesHome) {
    const std::vector<std::string> dressed = {"Cities_girl_1/City_1", "Hair_boy_1/BH2", "Hair_girl_1/H1",
                                              "Tops_girl_1/T2"};
    for (const char* way : {"quit", "background", "home"}) {
        SCOPED_TRACE(way);
        engine.reset();
        std::filesystem::remove(StorePath());
        StartEngine(true);
        GameDressUp& gd = LoadScreen();
        gd.BtnPlayFirstCouple();
        Seconds(0.1f);
        DressTheCouple(gd);
        Seconds(0.1f);
        ASSERT_TRUE(OutfitOnDisk(1).empty()) << "nothing is stored while the child dresses";
        if (std::string(way) == "quit") {
            engine->Quit(); // the back key
            engine.reset();
        } else if (std::string(way) == "background") {
            window->Inject({RawEvent::Type::Paused});
            Seconds(1.f / 60);
        } else {
            gd.ExitToMenu();
            Seconds(0.1f);
        }
        EXPECT_EQ(OutfitOnDisk(1), dressed);
    }
}

TEST_F(DressUpScreen, AnOutfitThatDidNotChangeIsNotStoredAgain) {
    StartEngine(true);
    GameDressUp& gd = LoadScreen();
    gametest::Game<RestoringDollState>().SaveEquipped(1, {RestoringDollState::Item::FromString("Hair_girl_1/H1")});
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    gd.ExitToMenu();
    Seconds(0.1f);
    EXPECT_EQ(OutfitOnDisk(1), std::vector<std::string>{"Hair_girl_1/H1"}) << "the stored list stays as it was";
}

// The reset button wipes both outfits: it asks first, and a yes lands on the couples list, from
// which a new couple is chosen as on any other visit (portraits, arrows, Go only once both are chosen).
TEST_F(DressUpScreen, ResetAsksFirstAndLeavesTheCoupleSelectionUsable) {
    StartEngine(true);
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    DressTheCouple(gd);
    ASSERT_NE(gd.popupResetQ.Get(), nullptr) << "the scene has the question";

    gd.OnBtnResetPressed();
    EXPECT_TRUE(gd.popupResetQ->ActiveSelf()) << "the child is asked";
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(Item("Tops_girl_1/T2"))) << "nothing is wiped yet";
    gd.OnResetA(false);
    Seconds(0.1f);
    EXPECT_FALSE(gd.popupResetQ->ActiveSelf());
    ASSERT_TRUE(gd.doll_1 && gd.doll_2) << "no keeps the couple";
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(Item("Tops_girl_1/T2")));
    EXPECT_FALSE(gd.panelDollSelection->ActiveSelf());

    // The card's picture: the new couple's, then the dressed one (the app went to the background).
    engine->GetRenderer().FinishCaptures();
    const std::vector<char> atStart = PictureBytes(1);
    window->Inject({RawEvent::Type::Paused});
    Seconds(1.f / 60);
    engine->GetRenderer().FinishCaptures();
    const std::vector<char> dressed = PictureBytes(1);
    ASSERT_NE(dressed, atStart);

    gd.OnBtnResetPressed();
    gd.OnResetA(true);
    Seconds(0.1f);
    engine->GetRenderer().FinishCaptures();
    EXPECT_EQ(PictureBytes(1), atStart) << "the card shows the couple as it starts over";
    EXPECT_FALSE(gd.popupResetQ->ActiveSelf());
    EXPECT_FALSE(gd.doll_1 || gd.doll_2);
    EXPECT_TRUE(gd.panelDollSelection->ActiveSelf());
    EXPECT_TRUE(Shown("CouplesList")) << "the couples list, not a half-made doll choice";
    for (const char* hidden : {"ScrollGirls", "ScrollBoys", "BtnGo", "IconGirl", "IconBoy", "ArrowLeft", "ArrowRight"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    gd.StoreCurrentOutfit();
    engine.reset();
    EXPECT_TRUE(OutfitOnDisk(1).empty()) << "the reset outfit is not stored back on the way out";
}

TEST_F(DressUpScreen, ShuffleFillsEverySlotThatCantBeEmptyWithUnlockedItemsOnly) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    // T3 is opened by its reward lock (the third tile of the tops), T1 and T2 stay locked.
    PlayerPrefs::SetInt("LockReward2_doll_0group_index2", 1);
    EquippableItem* t3 = Item("Tops_girl_1/T3");
    bool wornT3 = false, barefoot = false;
    for (int run = 0; run < 30; ++run) {
        gd.BtnShuffle();
        Seconds(1.f / 60);
        Doll& girl = *gd.doll_1;
        // Every slot that can't be empty and that an unlocked item of her list fills is filled.
        for (Slot slot : gd.slotsThatCantBeEmpty)
            for (const auto& group : gd.itemGroupsLists[0]->groups)
                for (const auto& item : group->items)
                    if ((!item->locking || item.Get() == t3) &&
                        std::count(item->neededSlots.begin(), item->neededSlots.end(), slot)) {
                        EXPECT_NE(girl.ItemPrefabsForSlots()[static_cast<size_t>(slot)].Get(), nullptr)
                            << "slot " << static_cast<int>(slot);
                    }
        for (EquippableItem* item : OutfitLook::WornBy(girl)) {
            if (item == Item("Cities_girl_1/City_1")) continue;
            EXPECT_TRUE(!item->locking || item == t3) << item->prefabId << " is locked";
        }
        wornT3 = wornT3 || girl.HasItemEquipped(t3);
        barefoot = barefoot || !girl.HasItemEquipped(t3);
        EXPECT_TRUE(girl.HasItemEquipped(Item("Cities_girl_1/City_1"))) << "the city stays";
        EXPECT_FALSE(gd.doll_2->HasItemEquipped(Item("Hair_boy_1/BH2"))) << "only the active doll changes";
    }
    EXPECT_TRUE(wornT3 && barefoot) << "an item that no slot needs is worn or not at random";
}

// Wear, a colour drag, eyes, a variant, a replacement, a take-off and a shuffle, then undo step by
// step: each step puts back exactly the look before its change (items, hues, colours, variants).
TEST_F(DressUpScreen, UndoStepsBackThroughAChainOfChangesToTheExactLook) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    gd.BtnEnumBoy();
    Seconds(0.1f);
    ASSERT_EQ(PlayerPrefs::GetInt(keys::is_active_doll), 1);
    auto* panel = gd.GetObject()->GetComponent<ColorPanelItems>();
    Slider* slider = gd.colorChange->m_SliderHue.Get();
    ASSERT_TRUE(panel && slider);
    auto look = [&] {
        return OutfitLook::Of({gd.doll_1.Get(), gd.doll_2.Get()}, gd.current_couple_id(),
                              gametest::Game<RestoringDollState>());
    };
    auto shownIris = [&]() -> int {
        EquippableItem* copy = gd.doll_2->DisplayedCopyOf(Item("Eyes_boy_1/BE1"));
        if (!copy) return -1;
        for (size_t i = 0; i < copy->GetObject()->ChildCount(); ++i)
            if (copy->GetObject()->Child(i)->ActiveSelf()) return static_cast<int>(i);
        return -1;
    };
    std::vector<OutfitLook> before;
    std::vector<int> irisBefore;
    auto change = [&](const std::function<void()>& f) {
        before.push_back(look());
        irisBefore.push_back(shownIris());
        f();
        Seconds(2.f / 60);
    };
    change([&] { gd.ToggleItemEquippedState(Item("Tops_boy_1/BT1"), true); });
    change([&] {
        slider->SetValue(0.5f);
        Seconds(2.f / 60);
        slider->SetValue(0.62f); // the same drag: one step
    });
    change([&] { gd.ToggleItemEquippedState(Item("Eyes_boy_1/BE1"), true); });
    change([&] {
        ASSERT_GE(panel->btnItems.size(), 3u);
        panel->OnItemBtnPressed(panel->btnItems[2].Get());
    });
    change([&] { gd.ToggleItemEquippedState(Item("Tops_boy_1/BT2"), true); });
    change([&] { gd.ToggleItemEquippedState(Item("Tops_boy_1/BT2"), true); });
    change([&] { gd.BtnShuffle(); });
    EXPECT_EQ(shownIris(), PlayerPrefs::GetInt("BE1(Clone)_1")) << "the shuffled variant shows";
    ASSERT_EQ(gd.History().Size(), before.size());
    for (size_t i = before.size(); i-- > 0;) {
        gd.BtnUndo();
        Seconds(2.f / 60);
        EXPECT_TRUE(look() == before[i]) << "after undoing change " << i;
        EXPECT_EQ(shownIris(), irisBefore[i]) << "after undoing change " << i;
    }
    EXPECT_FALSE(gd.History().CanUndo());
    gd.BtnUndo();
    EXPECT_TRUE(look() == before[0]) << "nothing left to undo changes nothing";
}

TEST(DressUpHistory, KeepsTheLastThirtyStepsAndMergesOneSliderDrag) {
    OutfitHistory history;
    auto lookNamed = [](const std::string& name) {
        OutfitLook l;
        l.variants.push_back({name, true, 0});
        return l;
    };
    for (int i = 0; i < 40; ++i) history.Record(lookNamed("step" + std::to_string(i)));
    EXPECT_EQ(history.Size(), OutfitHistory::kDepth);
    history.Record(lookNamed("drag start"), "hue Fill");
    history.Record(lookNamed("drag middle"), "hue Fill");
    history.Record(lookNamed("other sprite"), "hue Other");
    EXPECT_EQ(history.Pop().variants[0].name, "other sprite");
    EXPECT_EQ(history.Pop().variants[0].name, "drag start");
    EXPECT_EQ(history.Pop().variants[0].name, "step39");
    size_t left = history.Size();
    while (history.CanUndo()) history.Pop();
    EXPECT_EQ(left, OutfitHistory::kDepth - 3);
}

// Dressing by drag: a tile lifted upwards and let go on the doll wears its item; let go anywhere
// else, nothing is worn. A drag along the grid still scrolls it.
TEST_F(DressUpScreen, ATileDraggedOntoTheDollWearsItsItemAndOneDroppedElsewhereNothing) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.5f);
    EquippableItem* t2 = Item("Tops_girl_1/T2");
    t2->locking = false;
    gd.OnItemGroupBtnPressed(gd.btnItemGroups[2].Get()); // the tops
    gd.SetCameraPosAndSize(gd.defaultCameraPos, gd.defaultCameraOrthoSize);
    Seconds(0.2f);
    Object* tile = gd.btnItems[1].Get();
    ASSERT_NE(tile->GetComponent<ItemTileDrag>(), nullptr);
    const Vec2 from = tile->GetComponent<RectTransform>()->ScreenRect().Center();
    EquippableItem* hair = gd.doll_1->DisplayedCopyOf(Item("Hair_girl_1/H1"));
    ASSERT_NE(hair, nullptr);
    const Vec2 onDoll = gd.camera->WorldToScreenPoint(hair->GetObject()->Position().XY());
    const Vec2 elsewhere{from.x, from.y + 60}; // just above the tray, over no doll
    for (Collider2D* c : Physics2D::OverlapPointAll(gd.camera->ScreenToWorldPoint(elsewhere)))
        ASSERT_FALSE(c->GetObject()->GetComponentInParent<Doll>()) << "the drop point must miss the dolls";
    auto inject = [&](RawEvent::Type type, Vec2 p) {
        RawEvent e;
        e.type = type;
        e.pointerId = 1;
        e.position = {p.x, static_cast<float>(Screen::Height()) - p.y};
        Input::Inject(e);
        engine->Step(1.f / 60);
    };
    auto drag = [&](Vec2 to) {
        inject(RawEvent::Type::PointerDown, from);
        inject(RawEvent::Type::PointerMove, from + Vec2{0, 40});
        for (int i = 1; i <= 6; ++i)
            inject(RawEvent::Type::PointerMove, from + Vec2{0, 40} + (to - from - Vec2{0, 40}) * (i / 6.f));
        EXPECT_NE(tile->GetComponent<ItemTileDrag>()->Ghost(), nullptr) << "the icon is carried";
        inject(RawEvent::Type::PointerUp, to);
        Seconds(2.f / 60);
    };
    drag(elsewhere);
    EXPECT_FALSE(gd.doll_1->HasItemEquipped(t2)) << "let go off the doll";
    EXPECT_EQ(tile->GetComponent<ItemTileDrag>()->Ghost(), nullptr);
    drag(onDoll);
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(t2)) << "let go on the doll";
    EXPECT_EQ(gd.History().Size(), 1u) << "one change, as a tap makes";
}

// The sound switch "muz" (on when absent): the music loops, and wearing, taking off and tapping the
// screen's controls each play a sound; switched off, nothing is heard.
TEST_F(DressUpScreen, MusicLoopsAndTheScreenSoundsPlayOnlyWhileTheSoundIsOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        StartEngine(false, true);
        if (!on) PlayerPrefs::SetInt("muz", 0);
        GameDressUp& gd = LoadScreen();
        Seconds(0.1f);
        const RecordingAudioDevice::PlayCall* music = nullptr;
        for (const auto& call : audio->plays)
            if (call.loop) music = &call;
        ASSERT_NE(music, nullptr) << "the music plays, looping";
        float volume = music->volume;
        for (const auto& v : audio->volumes)
            if (v.channel == music->channel) volume = v.volume;
        EXPECT_FLOAT_EQ(volume, on ? 0.4f : 0.f);

        gd.BtnPlayFirstCouple();
        Seconds(0.1f);
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        const Step steps[] = {
            {"wear", [&] { gd.ToggleItemEquippedState(Item("Tops_girl_1/T1"), true); }},
            {"take off", [&] { gd.ToggleItemEquippedState(Item("Tops_girl_1/T1"), true); }},
            {"tap a tab", [&] { gd.OnItemGroupBtnPressed(gd.btnItemGroups[1].Get()); }},
        };
        for (const Step& step : steps) {
            const size_t before = audio->plays.size();
            step.act();
            Seconds(1.f / 60);
            EXPECT_EQ(audio->plays.size() - before, on ? 1u : 0u) << step.what;
        }
        const size_t before = audio->plays.size();
        gd.ToggleItemEquippedState(Item("Tops_girl_1/T2"), false); // a restore, not the child: silent
        EXPECT_EQ(audio->plays.size(), before);
    }
}

// The child's feedback on screen is never in a picture: a portrait captured while the sparkle over a
// worn item plays is the one captured after it, and the glow under the active doll is in neither.
// Each is drawn by the same capture once it is moved onto a drawn layer, so the check sees them.
TEST_F(DressUpScreen, SparkleAndDollMarkerStayOutOfThePortrait) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    ASSERT_NE(gd.wearSparkle.Get(), nullptr) << "the scene has the sparkle";
    CashImageDoll* capture = nullptr;
    for (CashImageDoll* c : engine->GetWorld().FindObjectsOfType<CashImageDoll>())
        if (c->mode == CashImageDoll::Mode::cash) capture = c;
    const auto markers = engine->GetWorld().FindObjectsOfType<ActiveDollMarker>();
    ASSERT_TRUE(capture && markers.size() == 1);
    auto portrait = [&] {
        capture->Cash(false);
        return CashImageDoll::cashed() ? CashImageDoll::cashed()->pixels.rgba : std::vector<uint8_t>{};
    };

    PlayerPrefs::SetInt(keys::is_active_doll, 0);
    gd.ToggleItemEquippedState(Item("Tops_girl_1/T2"), true);
    Seconds(0.2f);
    ASSERT_TRUE(gd.wearSparkle->Playing()) << "putting an item on sparkles";
    const std::vector<uint8_t> during = portrait();
    ASSERT_FALSE(during.empty());
    for (Object* feedback : {gd.wearSparkle->Shown(), markers[0]->GetObject()}) {
        const int layer = feedback->layer;
        feedback->layer = 0;
        EXPECT_NE(portrait(), during) << feedback->Name() << " is in the portrait's view";
        feedback->layer = layer;
    }
    Seconds(1);
    EXPECT_FALSE(gd.wearSparkle->Playing()) << "the sparkle is short";
    EXPECT_EQ(portrait(), during) << "no sparkle pixels in the portrait";
}

// The glow stands under the doll being dressed, moves when the child switches dolls, and goes with the
// couple.
TEST_F(DressUpScreen, TheDollMarkerFollowsTheActiveDoll) {
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.1f);
    const auto markers = engine->GetWorld().FindObjectsOfType<ActiveDollMarker>();
    ASSERT_EQ(markers.size(), 1u);
    ActiveDollMarker& marker = *markers[0];
    auto* glow = marker.GetComponent<SpriteRenderer>();
    ASSERT_NE(glow, nullptr);
    struct Case {
        void (GameDressUp::*press)();
        Doll* doll;
    };
    for (const Case c :
         {Case{&GameDressUp::BtnEnumBoy, gd.doll_2.Get()}, Case{&GameDressUp::BtnEnumGirl, gd.doll_1.Get()},
          Case{&GameDressUp::BtnEnumBoy, gd.doll_2.Get()}}) {
        (gd.*c.press)();
        Seconds(1.f / 60);
        ASSERT_NE(c.doll, nullptr);
        EXPECT_EQ(marker.Marked(), c.doll);
        EXPECT_TRUE(glow->Enabled());
        EXPECT_NEAR(marker.GetObject()->Position().x, c.doll->GetObject()->Position().x, 0.01f)
            << c.doll->GetObject()->Name();
    }
    gd.OnBtnResetPressed();
    gd.OnResetA(true);
    Seconds(0.1f);
    EXPECT_EQ(marker.Marked(), nullptr);
    EXPECT_FALSE(glow->Enabled()) << "no couple, no glow";
}

// On a phone, a tall phone and a tablet no control of the dress-up screen lies over another that can
// show beside it: the camera button once covered the first eye colour and the start of the colour
// slider, and the parents' area's title ran under its close button.
TEST_F(DressUpScreen, NoControlCoversAnotherOnEveryScreen) {
    const char* controls[] = {"BtnBack",          "BtnReset",      "BtnGirl",    "BtnBoy",         "BtnRate",
                              "BtnParents",       "BtnScreenshot", "BtnShuffle", "BtnUndo",        "ColorButton",
                              "ColorSliderPanel", "VariantPanel",  "TabStrip",   "ScrollRectItems"};
    for (const Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2400}, Vec2i{1536, 2048}}) {
        StartEngine(false, false, screen);
        LoadScreen();
        Seconds(0.1f);
        std::vector<std::pair<std::string, RectF>> rects;
        for (const char* name : controls) {
            Object* o = Named(name);
            ASSERT_NE(o, nullptr) << name;
            const auto* rt = o->GetComponent<RectTransform>();
            ASSERT_NE(rt, nullptr) << name;
            rects.emplace_back(name, rt->ScreenRect());
        }
        // The parents' area: its title, the longest in German, beside its close button.
        Object* close = Named("ParentsClose");
        ASSERT_NE(close, nullptr);
        Object* title = close->Parent()->FindChild("Title");
        ASSERT_NE(title, nullptr);
        const RectF closeRect = close->GetComponent<RectTransform>()->ScreenRect();
        const RectF titleRect = title->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_LE(titleRect.x + titleRect.w, closeRect.x) << screen.x << "x" << screen.y << ": the parents' title";
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const RectF& p = rects[a].second;
                const RectF& q = rects[b].second;
                // The slider and the variant panel share a row: an item has a colour or variants, not both.
                if (rects[a].first == "ColorSliderPanel" && rects[b].first == "VariantPanel") continue;
                const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << screen.x << "x" << screen.y << ": " << rects[a].first << " (" << p.x << ", "
                                   << p.y << " " << p.w << "x" << p.h << ") covers " << rects[b].first << " (" << q.x
                                   << ", " << q.y << " " << q.w << "x" << q.h << ")";
            }
    }
}

// The family's consent decision is for grown-ups: the only way back to the consent form on this screen
// is inside the parents' area, which opens behind the grown-ups' gate; a revoke control in the top
// bar once let a child reopen the form with one tap.
TEST_F(DressUpScreen, TheConsentFormReopensOnlyFromTheParentsArea) {
    LoadScreen();
    Seconds(0.1f);
    Object* area = Named("ParentsArea");
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->ActiveSelf()) << "the parents' area starts closed";
    const auto revokes = engine->GetWorld().FindObjectsOfType<consent::ConsentRevokeButton>(true);
    ASSERT_FALSE(revokes.empty()) << "the parents' area offers the privacy choices";
    for (const auto* revoke : revokes) {
        const Object* o = revoke->GetObject();
        while (o && o != area) o = o->Parent();
        EXPECT_EQ(o, area) << revoke->GetObject()->Name() << " reopens the consent form outside the parents' area";
    }
}

// The hue slider on a phone: its knob stays inside the track at both ends, and a drag that starts
// anywhere on the knob moves it on the first try (the knob's overhang took the press to the doll).
TEST_F(DressUpScreen, TheHueKnobStaysOnItsTrackAndADragFromItMovesItAtOnce) {
    StartEngine(false, false, {1080, 1920});
    GameDressUp& gd = LoadScreen();
    gd.BtnPlayFirstCouple();
    Seconds(0.5f);
    PlayerPrefs::SetInt(keys::is_active_doll, 1);
    gd.ToggleItemEquippedState(Item("Tops_boy_1/BT1"), true); // a colourable top
    Seconds(0.5f);
    ASSERT_TRUE(Shown("ColorButton"));
    Named("ColorButton")->GetComponent<Toggle>()->Press();
    Seconds(0.5f);
    ASSERT_TRUE(Shown("ColorSliderPanel"));
    auto* slider = Named("HueSlider")->GetComponent<Slider>();
    const RectF track = slider->GetObject()->GetComponent<RectTransform>()->ScreenRect();
    RectTransform* knob = slider->handleRect.Get();
    ASSERT_NE(knob, nullptr);
    auto inject = [&](RawEvent::Type type, Vec2 p) {
        RawEvent e;
        e.type = type;
        e.pointerId = 1;
        e.position = {p.x, static_cast<float>(Screen::Height()) - p.y};
        Input::Inject(e);
        engine->Step(1.f / 60);
    };
    for (const float end : {0.f, 1.f}) {
        slider->SetValue(end);
        Seconds(2.f / 60);
        const RectF k = knob->ScreenRect();
        EXPECT_GE(k.x, track.x) << "knob at " << end;
        EXPECT_LE(k.x + k.w, track.x + track.w) << "knob at " << end;
    }
    // From the knob's left edge, its middle and its top, each the first drag after the knob stood still.
    struct Start {
        const char* where;
        Vec2 at; // in the knob's size from its lower-left corner
    };
    for (const Start& s :
         {Start{"left edge", {0.1f, 0.5f}}, Start{"middle", {0.5f, 0.5f}}, Start{"top", {0.5f, 0.95f}}}) {
        SCOPED_TRACE(s.where);
        slider->SetValue(0);
        Seconds(2.f / 60);
        const RectF k = knob->ScreenRect();
        const Vec2 from{k.x + k.w * s.at.x, k.y + k.h * s.at.y};
        inject(RawEvent::Type::PointerDown, from);
        for (int i = 1; i <= 6; ++i) inject(RawEvent::Type::PointerMove, from + Vec2{track.w * 0.1f * i, 0});
        inject(RawEvent::Type::PointerUp, from + Vec2{track.w * 0.6f, 0});
        Seconds(2.f / 60);
        EXPECT_NEAR(slider->Value(),
                    0.6f * track.w / knob->GetObject()->Parent()->GetComponent<RectTransform>()->ScreenRect().w, 0.05f);
    }
}
