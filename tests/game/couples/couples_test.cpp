// The couples screen over the packaged dress-up scene, catalogue and couples template, with a real
// SQLite store: the card list and ids, the doll choice and the Go button, the long press, the delete
// dialog and hint, the plus and back counters, continuing a couple, and the profile texts.
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/platform/store/SqliteKeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/cities/CityPanel.h"
#include "game/couples/ButtonCouples.h"
#include "game/couples/DataAchives.h"
#include "game/couples/DataDoll.h"
#include "game/couples/DialogDeleteCouple.h"
#include "game/couples/ICityChoice.h"
#include "game/couples/OpenDoll.h"
#include "game/couples/PodiumManager.h"
#include "game/couples/TermText.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICityLocks.h"
#include "game/items/CatalogueLoader.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/StoredCount.h"
#include "game/support/GameEngine.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// The default window is portrait. Press flips y with kHeight, so it fits an engine started at this
// size; the test that starts other sizes invokes onClick directly instead.
constexpr int kWidth = 540, kHeight = 960;
// The languages every text is checked in: all the packaged ones, which hold at least these.
const char* const kKnownLanguages[] = {"en", "es", "de", "ru"};
// A known language that is missing fails the test through EXPECT, but the function still returns
// the languages it has, so the caller goes on to check those.
std::vector<std::string> Languages() {
    std::vector<std::string> all = gametest::Game<app::Localization>().Languages();
    for (const char* known : kKnownLanguages)
        EXPECT_NE(std::find(all.begin(), all.end(), known), all.end()) << known << " is packaged";
    return all;
}

// The name of the couples template's root, which the dress-up scene holds under its couple panel.
constexpr const char* kScreenName = "Couples";

// Stands in for the city panel on the engine's screens: what the couples screen asks of it.
class FakeCities : public Component, public ICityChoice, public ICityLocks {
    BV_COMPONENT(FakeCities, Component)
public:
    // Both hooks may stay empty, in which case the call does nothing; a test fills in just the one
    // it wants to watch.
    std::function<void(bool lookOnly)> check;
    std::function<void()> open;
    void CheckingLockCity(bool lookOnly) override {
        if (check) check(lookOnly);
    }
    void Open(int, int) override {
        if (open) open();
    }
    void Close() override {}
};
BV_REFLECT(FakeCities) {}

// Each test gets a fresh engine over its own temporary data folder. The usual order is to write
// saves or prefs, call LoadScreen, then act through od, Tap or Press and step frames before
// looking at the result. Saves written after LoadScreen do not reach the cards until LoadPodiums
// runs or the scene is loaded again.
class CouplesScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        StartEngine();
    }
    void TearDown() override { engine.reset(); }
    static services::ScreenHub& Screens() { return gametest::Game<services::ScreenHub>(); }
    // The packaged city panel leaves the engine's screens (`fake`, when given, answers instead).
    void ReplaceCityPanel(FakeCities* fake = nullptr) {
        // The real panel has to leave before the fake joins, so that one panel answers for the
        // city interfaces. Leaving the hub does not take the panel's objects out of the scene, and
        // the label test still measures them there.
        if (CityPanel* real = CityPanel::Instance()) Screens().Leave(*real);
        if (!fake) return;
        // Offer names the two interfaces the fake answers for, ahead of the Join that puts this
        // instance behind them.
        Screens().Offer<FakeCities, ICityChoice, ICityLocks>();
        Screens().Join(*fake);
    }
    // The tests call this after LoadScreen, so the new object is made in the loaded world and the
    // packaged panel is already out of the way.
    FakeCities& FakeCityPanel() {
        auto* fake = Object::Create("FakeCities")->AddComponent<FakeCities>();
        ReplaceCityPanel(fake);
        return *fake;
    }
    // The ASSERTs here return from StartEngine alone, as gtest fatal checks leave just the
    // function they stand in; the caller carries on.
    void StartEngine(Vec2i size = {kWidth, kHeight}) {
        engine.reset(); // one engine at a time
        Platform p = enginetest::HeadlessPlatform(size.x, size.y);
        ASSERT_TRUE(p.render);
        // The store file lies in the test's data folder, so a second StartEngine in the same test
        // reads what the first one saved. A test that wants an empty store has to clear the folder
        // itself.
        p.store = SqliteKeyValueStore::Open(data.Path() + "/store.sqlite");
        ASSERT_TRUE(p.store);
        engine = gametest::ComposedGameEngine(std::move(p), data.Path(), overlay.Path());
    }
    // The dress-up scene, which holds the couples template under its couple panel, one frame in.
    OpenDoll& LoadScreen() {
        // These are EXPECTs because an ASSERT returns void and cannot be used in a function that
        // returns a reference.
        EXPECT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        Object* panel = engine->GetWorld().Find("/Canvas/PanelDollSelection");
        EXPECT_NE(panel, nullptr);
        // Each load sets this pointer anew. Cards or objects kept from an earlier load belong to
        // the old scene and must be looked up again.
        screen = panel->FindChild(kScreenName);
        EXPECT_NE(screen, nullptr);
        // These tests look at the couple choice alone: without the city panel, Go starts the couple
        // on the first city (the city panel's own tests cover the way through it).
        ReplaceCityPanel();
        // One step lets the screen run its first frame before a test reads what is shown.
        Frames(1);
        EXPECT_NE(OpenDoll::Instance(), nullptr);
        return *OpenDoll::Instance();
    }
    // A fixed step of a sixtieth of a second keeps the timings in these tests the same on a fast
    // and a slow machine.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(1.f / 60);
    }
    // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
    // loses none: 3.9 seconds is 234 frames. Zero seconds steps no frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Paths start at the couples root, not at the scene root, and the lookup needs LoadScreen to
    // have set the screen pointer.
    Object* Find(const std::string& path) const { return screen->FindChild(path); }
    // Being active itself is not enough: each parent must be active too. A path that finds nothing
    // also gives false, so a false result does not tell a hidden object from a missing one.
    bool Shown(const std::string& path) const {
        Object* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Gives the ids in the order the podium manager holds its cards, which is what the order
    // checks compare. Empty references are passed over, so a destroyed card does not count.
    std::vector<int> CardCouples() const {
        std::vector<int> ids;
        for (auto& card : OpenDoll::Instance()->podiumManager->podiums)
            if (card) ids.push_back(card->couple_id);
        return ids;
    }
    // Looks a card up by couple id, not by its place in the list. It gives null when the couple
    // has no card, and the tests use the result unchecked, so ask for ids that exist.
    Object* Card(int coupleId) const {
        for (auto& card : OpenDoll::Instance()->podiumManager->podiums)
            if (card && card->couple_id == coupleId) return card->GetObject();
        return nullptr;
    }
    // A missing image or sprite gives an empty name, so a comparison fails with a readable message
    // instead of crashing on a null reference.
    static std::string SpriteOf(const Ref<Image>& image) { return image && image->sprite ? image->sprite->name : ""; }
    // Taps a control through its authored bindings.
    void Tap(const std::string& path) {
        Object* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->onClick.Invoke();
    }
    // Opens the profile of list entry `path` and confirms it, through the screen's buttons.
    void Confirm(OpenDoll&, const std::string& path) {
        Tap(path);
        ASSERT_TRUE(Shown("Profile"));
        Tap("Profile/Card/BtnYes");
    }
    // Makes a couple on the screen: plus (unless it is the first), girl, boy, Go.
    void MakeCouple(OpenDoll& od, const std::string& girl, const std::string& boy) {
        // With no saved couple the screen already stands on the girls' list, so plus is pressed
        // only when there are couples. Confirming the girl then brings up the boys' list for the
        // second choice.
        if (!SaveManager::GetSavesIndexes().empty()) od.BtnPlusCouple();
        Confirm(od, girl);
        Confirm(od, boy);
        ASSERT_TRUE(Shown("BtnGo"));
        od.BtnGo();
        // The steps after Go let the dressing screen take over before the caller asks for the
        // current couple.
        Frames(2);
    }
    // Presses with the mouse at the centre of `o` for `seconds`, then releases.
    void Press(Object* o, float seconds) {
        const RectF r = o->GetComponent<RectTransform>()->ScreenRect();
        // The rectangle's y and the event's y run in opposite directions, so the centre is
        // flipped: a centre at y 200 in a 960 high window is pressed at y 760.
        const Vec2 c{r.x + r.w / 2, kHeight - (r.y + r.h / 2)};
        RawEvent e;
        e.type = RawEvent::Type::PointerDown;
        e.position = c;
        Input::Inject(e);
        // The button stays down for this many stepped frames. With zero seconds the press and the
        // release are both queued before the next frame runs.
        Seconds(seconds);
        e.type = RawEvent::Type::PointerUp;
        Input::Inject(e);
        Frames(2);
    }
    void BackToCouples() {
        // Leaving the dressing screen comes first; the couples screen is then reset so that its
        // card list shows the couple just made.
        GameDressUp::Instance()->ExitToMenu();
        OpenDoll::Instance()->ResetDollSelection();
        Frames(2);
    }

    // The folders are declared before the engine, so they are destroyed after it and the open
    // store file does not outlive its engine inside a deleted folder.
    enginetest::TempDir overlay, data;
    std::unique_ptr<Engine> engine;
    // Borrowed from the loaded scene, not owned. It is stale once the engine is reset or the scene
    // reloaded, until LoadScreen sets it again.
    Object* screen = nullptr;
};

} // namespace

TEST_F(CouplesScreen, FirstRunOpensTheGirlsListAndForecastsCoupleOne) {
    OpenDoll& od = LoadScreen();
    EXPECT_FALSE(Shown("CouplesList"));
    EXPECT_TRUE(Shown("ScrollGirls"));
    EXPECT_FALSE(Shown("ScrollBoys"));
    EXPECT_TRUE(Shown("IconGirl") && Shown("IconBoy") && Shown("ArrowLeft") && Shown("ArrowRight"));
    EXPECT_FALSE(Shown("BtnGo"));
    EXPECT_FALSE(Shown("BtnBackChoice")) << "no couple to go back to";
    EXPECT_EQ(Prefs::current_save.Get(), 1);
    // An empty store counts as if plus had been pressed, since the player is already choosing a
    // couple without having touched the plus card.
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 1);
    // The arrows push whatever list this points at, so it has to match the list that is open.
    EXPECT_EQ(od.scrollRectDoll.Get(), od.scrollGirls.Get());
}

// A damaged couple count neither hangs the screen nor hides the couples: past the packaged bound the
// first ids are shown, a negative count opens as a first run; the stored count is kept.
TEST_F(CouplesScreen, AStoredCoupleCountOutsideItsBoundOpensWithTheFirstCouplesAndLogsIt) {
    struct Case {
        int stored;
        size_t cards;
        const char* line;
    };
    // The expected number of cards is taken from the packaged setting, and the check after it
    // makes sure the bound in use is that value and no other.
    const int bound = StoredCount::MaxCouples();
    ASSERT_EQ(bound, static_cast<int>(Settings::Get().Number("maxStoredCouples"))) << "the packaged setting";
    const Case cases[] = {
        {1000000, static_cast<size_t>(bound), "CoupleIdsLenIntList = 1000000 is over the bound"},
        {-2, 0, "CoupleIdsLenIntList = -2 is negative"},
    };
    // The boy's id comes first, then the girl's. Boys count from 1 and girls from 0, so (1, 0, 0)
    // is the first boy with the first girl.
    for (int i = 0; i < 3; ++i) SaveManager::AddSave(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case opens the game anew over the same store.
        engine.reset();
        StartEngine();
        // The damaged count has to be written after the store is open and before the scene loads,
        // because the screen reads it while loading.
        PlayerPrefs::SetInt(keys::IntListCount(keys::CoupleIds), c.stored);

        enginetest::LogCapture log;
        LoadScreen();
        EXPECT_TRUE(log.HasError(c.line));
        const std::vector<int> cards = CardCouples();
        // Three couples are really stored, yet the count of 1000000 gives as many cards as the
        // bound allows. The check below therefore looks at the first three ids alone.
        ASSERT_EQ(cards.size(), c.cards);
        EXPECT_EQ(Shown("CouplesList"), c.cards > 0);
        if (c.cards > 0) {
            EXPECT_EQ(std::vector<int>(cards.begin(), cards.begin() + 3), (std::vector<int>{1, 2, 3}));
        }
        // The bounded number is used for showing but not written back, so the stored value is
        // still 1000000 or -2 after the load.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::IntListCount(keys::CoupleIds)), c.stored);
    }
}

TEST_F(CouplesScreen, DeletingTheSecondOfThreeCouplesKeepsIdsAndTheNextCoupleIsFour) {
    for (int i = 0; i < 3; ++i) SaveManager::AddSave(1, 0, 0);
    // Only the existence of the picture matters here, so any bytes will do. Couple 3 gets no file
    // on purpose, for the deletion without a picture further down.
    for (int id : {1, 2}) std::ofstream(OpenDoll::CoupleImagePath(id)) << "png";
    OpenDoll& od = LoadScreen();
    ASSERT_TRUE(Shown("CouplesList"));
    EXPECT_EQ(CardCouples(), (std::vector<int>{1, 2, 3}));

    // "No" keeps the couple; "Yes" deletes it and its picture.
    od.DeleteCouple(Card(2)->FindChild("BtnDelete"));
    ASSERT_TRUE(Shown("DialogDelete"));
    Tap("DialogDelete/Card/BtnNo");
    EXPECT_FALSE(Shown("DialogDelete"));
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1, 2, 3}));
    od.DeleteCouple(Card(2)->FindChild("BtnDelete"));
    Tap("DialogDelete/Card/BtnYes");
    EXPECT_FALSE(Shown("DialogDelete"));
    EXPECT_FALSE(std::filesystem::exists(OpenDoll::CoupleImagePath(2)));
    EXPECT_TRUE(std::filesystem::exists(OpenDoll::CoupleImagePath(1)));
    EXPECT_EQ(CardCouples(), (std::vector<int>{1, 3}));

    // Deleting a couple without a picture deletes it all the same.
    {
        enginetest::LogCapture log;
        // Passing true deletes at once, with no dialog. Here the card itself is handed over, not
        // its button, and that works as well.
        od.DeleteCouple(Card(3), true);
        EXPECT_TRUE(log.HasInfo("BlanckScreen"));
        EXPECT_EQ(CardCouples(), (std::vector<int>{1}));
    }
    SaveManager::AddSave(2, 1, 0); // couple 4 made meanwhile
    // AddSave writes to the store behind the screen's back, so the cards have to be rebuilt before
    // couple 4 can appear.
    od.podiumManager->LoadPodiums();
    Frames(1);
    EXPECT_EQ(CardCouples(), (std::vector<int>{1, 4}));
    MakeCouple(od, "ScrollGirls/Viewport/Content/Girl1", "ScrollBoys/Viewport/Content/Boy2");
    EXPECT_EQ(GameDressUp::Instance()->current_couple_id(), 5) << "ids are never reused";
    // The members read boy, girl, then a third value. Boy2 is the third entry of a list whose ids
    // start at 1, so his id is 3, while Girl1 has id 1.
    EXPECT_EQ(SaveManager::ReadSave(5), (CoupleMembers{3, 1, 0}));
    BackToCouples();
    EXPECT_EQ(CardCouples(), (std::vector<int>{1, 4, 5}));
    Object* content = Find("CouplesList/Viewport/PanelPodiums");
    EXPECT_EQ(content->Child(content->ChildCount() - 1)->Name(), "Plus") << "the plus card comes last";
    // Cards are named by place, counted from 0, not by couple id: in the list 1, 4, 5 couple 5
    // stands third and is Podium2.
    EXPECT_EQ(Card(5)->Name(), "Podium2");
}

TEST_F(CouplesScreen, AfterDeletingCoupleTwoOfOneTwoThreeTheListIsOneThreeFour) {
    OpenDoll& od = LoadScreen();
    // The first couple is made straight from the first-run screen; the two after it each need a
    // way back to the cards, where MakeCouple presses plus.
    MakeCouple(od, "ScrollGirls/Viewport/Content/Girl0", "ScrollBoys/Viewport/Content/Boy0");
    for (int i = 0; i < 2; ++i) {
        BackToCouples();
        MakeCouple(od, "ScrollGirls/Viewport/Content/Girl0", "ScrollBoys/Viewport/Content/Boy0");
    }
    BackToCouples();
    ASSERT_EQ(CardCouples(), (std::vector<int>{1, 2, 3}));
    od.DeleteCouple(Card(2), true);
    MakeCouple(od, "ScrollGirls/Viewport/Content/Girl2", "ScrollBoys/Viewport/Content/Boy1");
    EXPECT_EQ(GameDressUp::Instance()->current_couple_id(), 4);
    // Two couples are left at this point, so a forecast taken from the number of cards would say
    // 3. It has to agree with the id the store really gives, which is 4.
    EXPECT_EQ(Prefs::current_save.Get(), 4) << "the plus press forecast the id";
    BackToCouples();
    EXPECT_EQ(CardCouples(), (std::vector<int>{1, 3, 4}));
    Object* content = Find("CouplesList/Viewport/PanelPodiums");
    EXPECT_EQ(content->Child(content->ChildCount() - 1)->Name(), "Plus");
}

TEST_F(CouplesScreen, GirlThenBoyThenGirlKeepsTheGirlsListAndShowsGoOnceBothAreChosen) {
    OpenDoll& od = LoadScreen();
    struct Step {
        const char* entry;
        bool girls, boys, go;
        const char* girlIcon;
        const char* boyIcon;
    };
    // After the first girl the boys' list opens, as no boy is chosen yet and his icon is still the
    // placeholder. From the second step on both are chosen, so the open list stays where it is and
    // Go remains visible.
    const Step steps[] = {
        {"ScrollGirls/Viewport/Content/Girl0", false, true, false, "avatars/girl_1", "couples/select_icon_2"},
        {"ScrollBoys/Viewport/Content/Boy1", false, true, true, "avatars/girl_1", "avatars/boy_2"},
        {"ScrollGirls/Viewport/Content/Girl2", true, false, true, "avatars/girl_3", "avatars/boy_2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entry);
        // The girls' icon brings back the girls' list before its entry is tapped. In the first
        // step that list is already open and the tap changes nothing.
        if (std::string(s.entry).starts_with("ScrollGirls")) Tap("IconGirl");
        Confirm(od, s.entry);
        EXPECT_FALSE(Shown("Profile"));
        EXPECT_EQ(Shown("ScrollGirls"), s.girls);
        EXPECT_EQ(Shown("ScrollBoys"), s.boys);
        EXPECT_EQ(Shown("BtnGo"), s.go);
        EXPECT_EQ(SpriteOf(od.icon_girl), s.girlIcon);
        EXPECT_EQ(SpriteOf(od.icon_boy), s.boyIcon);
    }
    EXPECT_EQ(od.id_girl, 2);
    // Both ids are 2 but mean different places: Girl2 is the third girl, counted from 0, and Boy1
    // is the second boy, counted from 1. The catalogue lists below are indexed by place, hence 2
    // and 1.
    EXPECT_EQ(od.id_boy, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::enum_boy), 2);
    EXPECT_EQ(od.select_girl.Get(), gametest::Game<Catalogue>().Girls()[2].Get());
    EXPECT_EQ(od.select_boy.Get(), gametest::Game<Catalogue>().Boys()[1].Get());

    // "No" closes the window and changes nothing.
    Tap("ScrollGirls/Viewport/Content/Girl1");
    Tap("Profile/Card/BtnNo");
    EXPECT_FALSE(Shown("Profile"));
    EXPECT_EQ(SpriteOf(od.icon_girl), "avatars/girl_3");

    Tap("BtnGo");
    Frames(2);
    ASSERT_TRUE(GameDressUp::Instance()->doll_1 && GameDressUp::Instance()->doll_2);
    // The prefab names count from 1 for both, so girl id 2 is Girl_3 while boy id 2 is Boy_2.
    EXPECT_EQ(GameDressUp::Instance()->doll_1->GetObject()->Name(), "Girl_3(Clone)");
    EXPECT_EQ(GameDressUp::Instance()->doll_2->GetObject()->Name(), "Boy_2(Clone)");
    EXPECT_EQ(SaveManager::ReadSave(1), (CoupleMembers{2, 2, 0}));
    EXPECT_EQ(od.enum_value, 0);
}

TEST_F(CouplesScreen, ProfileWindowShowsEveryFieldInTheCurrentLanguage) {
    OpenDoll& od = LoadScreen();
    // The profile is opened without touching the language first, so these texts rely on the game
    // starting in English.
    od.ShowDataDoll(Find("ScrollGirls/Viewport/Content/Girl0"));
    EXPECT_EQ(od.txt_name->text, "Lily");
    EXPECT_EQ(od.txt_age->text, "8");
    // The field names mislead: txt_growth carries the body height and txt_hight the shoe size.
    // Keep them that way round when changing the profile.
    EXPECT_EQ(od.txt_growth->text, "Height, cm: 140");
    EXPECT_EQ(od.txt_hight->text, "Shoe size: 36");
    EXPECT_EQ(od.txt_zodiac->text, "Leo");
    EXPECT_EQ(SpriteOf(od.img_ava), "avatars/girl_1");
    // The language changes while the window is open and the profile is not shown again, so the
    // texts must refresh themselves, the fixed label included.
    gametest::Game<app::Localization>().SetCurrentLanguage("de");
    EXPECT_EQ(od.txt_growth->text, "Größe, cm: 140") << "the open window follows the language";
    EXPECT_EQ(od.txt_pet->text, "Kätzchen");
    EXPECT_EQ(Find("Profile/Card/LabelPet")->GetComponent<Text>()->text, "Haustier:");
}

// Each list holds one card per catalogue doll in id order, named as before, with the doll's profile, template,
// picture and terms; a tap on a card opens its own profile.
TEST_F(CouplesScreen, EachCardShowsItsCatalogueDoll) {
    OpenDoll& od = LoadScreen();
    Catalogue& catalogue = gametest::Game<Catalogue>();
    // firstId is the id of the list's first card, 0 for girls and 1 for boys, and the checks below
    // also use it to tell which of the two lists they are in.
    struct List {
        const char* content;
        const char* prefix;
        std::vector<const Catalogue::DollEntry*> dolls;
        int firstId;
    };
    const List lists[] = {{"ScrollGirls/Viewport/Content", "Girl", catalogue.GirlEntries(), 0},
                          {"ScrollBoys/Viewport/Content", "Boy", catalogue.BoyEntries(), 1}};
    for (const List& list : lists) {
        Object* content = Find(list.content);
        ASSERT_EQ(content->ChildCount(), list.dolls.size());
        // Guards against an empty or nearly empty catalogue, with which the loop below would pass
        // without checking much.
        ASSERT_GE(list.dolls.size(), 4u);
        for (size_t i = 0; i < list.dolls.size(); ++i) {
            const Catalogue::DollEntry& doll = *list.dolls[i];
            SCOPED_TRACE(doll.file);
            Object* card = content->Child(i);
            EXPECT_EQ(card->Name(), list.prefix + std::to_string(i));
            const DataDoll& d = *card->GetComponent<DataDoll>();
            EXPECT_EQ(d.id, static_cast<int>(i) + list.firstId);
            EXPECT_EQ(d.IsBoy(), list.firstId == 1);
            const Doll* expected = list.firstId ? catalogue.Boy(d.id) : catalogue.Girl(d.id);
            // Compares addresses: the card must point at the catalogue's own template, not at a
            // copy that looks the same.
            EXPECT_EQ(d.prefab_doll.Get(), expected);
            EXPECT_EQ(d.ava, expected->ava);
            EXPECT_GT(d.ageDoll, 0) << "every packaged doll has a profile";
            EXPECT_EQ(d.ageDoll, doll.profile.ageDoll);
            EXPECT_EQ(d.growth_doll, doll.profile.growth_doll);
            EXPECT_EQ(d.hight_doll, doll.profile.hight_doll);
            EXPECT_EQ(d.name_doll, "Doll/" + doll.key + "/name");
            EXPECT_EQ(card->FindChild("Name")->GetComponent<TermText>()->term, "Doll/" + doll.key + "/name");
            EXPECT_EQ(SpriteOf(card->FindChild("Ava")->GetComponent<Image>()), "previews/" + doll.key);
            card->GetComponent<Button>()->onClick.Invoke();
            // The opened profile must be this very card's data, which catches a card whose click
            // is bound to a neighbour. No then closes the window before the next card is tapped.
            EXPECT_EQ(od.datadoll.Get(), &d);
            od.No();
        }
        // The row is as wide as its cards: the list scrolls to the last one.
        const RectF row = content->GetComponent<RectTransform>()->ScreenRect();
        const RectF last = content->Child(content->ChildCount() - 1)->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_LE(last.x + last.w, row.x + row.w + 0.5f);
    }
}

// Every doll's profile has every term in every language, and each text fits its box there.
TEST_F(CouplesScreen, EveryProfileIsTranslatedAndFitsItsBoxes) {
    OpenDoll& od = LoadScreen();
    app::Localization& l10n = gametest::Game<app::Localization>();
    Renderer& renderer = engine->GetRenderer();
    std::vector<Object*> entries;
    // The inner loop has no count: it ends when Child returns null past the last entry. The size
    // check after it proves that no doll was left out.
    for (const char* list : {"ScrollGirls", "ScrollBoys"})
        for (size_t i = 0; Object* e = Find(std::string(list) + "/Viewport/Content")->Child(i); ++i)
            entries.push_back(e);
    ASSERT_EQ(entries.size(), gametest::Game<Catalogue>().Girls().size() + gametest::Game<Catalogue>().Boys().size());
    for (const std::string& lang : Languages()) {
        l10n.SetCurrentLanguage(lang);
        for (Object* entry : entries) {
            SCOPED_TRACE(lang + " " + entry->Name());
            const DataDoll& d = *entry->GetComponent<DataDoll>();
            // Opens the list the entry belongs to, so that the name on the card itself is on
            // screen when it is measured with the profile's texts.
            od.BtnIconPerson(entry->GetComponentInParent<ScrollRect>());
            for (const std::string* term :
                 {&d.name_doll, &d.amplua_doll, &d.growth_dollt, &d.hight_dollt, &d.character_doll, &d.hobbi_doll,
                  &d.music_doll, &d.zodiac_doll, &d.food_doll, &d.pet_doll})
                EXPECT_TRUE(l10n.Term(*term).has_value()) << *term;
            od.ShowDataDoll(entry);
            // One frame lets the window lay itself out, as the boxes measured below must have
            // their final size.
            Frames(1);
            std::vector<Text*> texts;
            Find("Profile")->Walk([&](Object& o) {
                if (auto* t = o.GetComponent<Text>()) texts.push_back(t);
            });
            // The card's name lies outside the profile window, so the walk does not reach it and
            // it is added by hand.
            texts.push_back(entry->FindChild("Name")->GetComponent<Text>());
            for (Text* t : texts) {
                ASSERT_FALSE(t->text.empty()) << t->GetObject()->Name();
                // This is the size after the text has shrunk to fit. Measuring at that size shows
                // whether shrinking was enough, and the floor of 28 below shows whether it went
                // too far.
                const int size = t->FittedFontSize(renderer);
                const Vec2 box = t->GetObject()->GetComponent<RectTransform>()->Size();
                const Vec2i m = renderer.Texts().Measure(t->font, size, t->bold, t->text, 0);
                // Measured at canvas scale 1 against the box in canvas units.
                EXPECT_LE(m.x, box.x + 0.5f) << t->GetObject()->Name() << " '" << t->text << "'";
                EXPECT_GE(size, 28) << t->GetObject()->Name() << " '" << t->text << "' shrinks too far";
            }
            od.No();
        }
    }
}

// The fixed titles and labels of the couples screen and the city panel, hidden ones included: every term exists in
// every language and its text fits its box there without shrinking past the text's own floor.
TEST_F(CouplesScreen, EveryFixedLabelIsTranslatedAndFitsItsBox) {
    LoadScreen();
    app::Localization& l10n = gametest::Game<app::Localization>();
    Renderer& renderer = engine->GetRenderer();
    // mustHold names a term that has to be among the panel's labels. Without it, a panel whose
    // labels were not found would pass with nothing checked.
    struct Panel {
        const char* what;
        Object* root;
        const char* mustHold; // a title each panel must carry
    };
    // The city panel is looked up from the canvas because it lies outside the couples root that
    // Find searches.
    const Panel panels[] = {
        {"couples list", Find("CouplesList"), "Couples/Title"},
        {"girls' list", Find("ScrollGirls"), "Couples/ChooseGirl"},
        {"boys' list", Find("ScrollBoys"), "Couples/ChooseBoy"},
        {"profile", Find("Profile"), "Doll/Label/Pet"},
        {"city panel", engine->GetWorld().Find("/Canvas")->FindChild("CityPanel"), "Cities/Title"},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.what);
        ASSERT_NE(panel.root, nullptr);
        std::vector<TermText*> labels;
        panel.root->Walk([&](Object& o) {
            if (auto* t = o.GetComponent<TermText>()) labels.push_back(t);
        });
        bool held = false;
        for (TermText* t : labels) held = held || t->term == panel.mustHold;
        EXPECT_TRUE(held) << panel.mustHold;
        for (const std::string& lang : Languages()) {
            l10n.SetCurrentLanguage(lang);
            for (TermText* label : labels) {
                SCOPED_TRACE(lang + " " + label->term);
                EXPECT_TRUE(l10n.Term(label->term).has_value());
                label->Refresh(); // a hidden label follows the language when it shows
                Text* t = label->GetObject()->GetComponent<Text>();
                ASSERT_NE(t, nullptr);
                const int size = t->FittedFontSize(renderer);
                const Vec2 box = t->GetObject()->GetComponent<RectTransform>()->Size();
                // Unlike the profile test, this one checks height as well as width, so a label
                // that breaks into too many lines fails too.
                const Vec2i m = renderer.Texts().Measure(t->font, size, t->bold, t->text, 0);
                EXPECT_LE(m.x, box.x + 0.5f) << "'" << t->text << "'";
                EXPECT_LE(m.y, box.y + 0.5f) << "'" << t->text << "'";
                EXPECT_GE(size, std::max(28, t->minSize)) << "'" << t->text << "' shrinks too far";
            }
        }
    }
}

TEST_F(CouplesScreen, PlusAndBackCountPressesAndForecastTheNextId) {
    SaveManager::AddSave(1, 0, 0);
    // The counter is set to 2 while the store holds just couple 1, so the two cannot be confused:
    // plus raises it to 3 and the forecast is 4, where the stored ids alone would suggest 2.
    Prefs::save_count.Set(2);
    OpenDoll& od = LoadScreen();
    // With a couple in the store the screen opens on the cards, so no new couple has been begun
    // yet.
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 0);
    {
        enginetest::LogCapture log;
        od.BtnPlusCouple();
        EXPECT_TRUE(log.HasInfo("current_save = 4"));
    }
    EXPECT_EQ(Prefs::save_count.Get(), 3);
    EXPECT_EQ(Prefs::current_save.Get(), 4);
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::create_new_couple), 1);
    EXPECT_FALSE(Shown("CouplesList"));
    EXPECT_TRUE(Shown("ScrollGirls") && Shown("IconGirl") && Shown("IconBoy") && Shown("ArrowLeft"));
    EXPECT_EQ(SpriteOf(od.icon_girl), "couples/select_icon_1");
    EXPECT_TRUE(Shown("BtnBackChoice")) << "a couple begun with plus can be given up";

    od.BtnBack();
    // Back undoes the press: the counter returns from 3 to 2, so giving up a couple leaves no gap
    // in the forecast.
    EXPECT_EQ(Prefs::save_count.Get(), 2);
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 0);
    EXPECT_TRUE(Shown("CouplesList"));
    EXPECT_FALSE(Shown("ScrollGirls") || Shown("ScrollBoys") || Shown("IconGirl") || Shown("IconBoy") ||
                 Shown("BtnGo") || Shown("ArrowLeft") || Shown("ArrowRight") || Shown("BtnBackChoice"));
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1})) << "nothing is stored";
}

TEST_F(CouplesScreen, ContinuingACoupleNeverCountsAVisitButGoDoes) {
    SaveManager::AddSave(3, 2, 0);
    OpenDoll& od = LoadScreen();
    std::vector<int> breakAtCheck;
    int opened = 0;
    FakeCities& cities = FakeCityPanel();
    cities.check = [&](bool lookOnly) {
        EXPECT_FALSE(lookOnly);
        // The value is noted at the moment of the check, because both ways end with it at 1 and
        // the end value could not tell them apart.
        breakAtCheck.push_back(Prefs::break_city_.Get());
    };
    cities.open = [&] { ++opened; };

    Prefs::break_city_.Set(0);
    od.BtnCouplePress(Card(1));
    EXPECT_EQ(breakAtCheck, (std::vector<int>{1})) << "continuing writes break_city_ = 1 before the check";
    EXPECT_EQ(GameDressUp::Instance()->current_couple_id(), 1);
    EXPECT_EQ(Prefs::current_save.Get(), 1);

    // Continuing the couple left a 1 behind. It is cleared so that the 0 seen by the second check
    // shows that Go writes after checking.
    Prefs::break_city_.Set(0);
    od.BtnPlusCouple();
    // Go is called without choosing dolls, as this test looks at the order of the check and the
    // write alone.
    od.BtnGo();
    EXPECT_EQ(breakAtCheck, (std::vector<int>{1, 0})) << "Go counts, then writes break_city_ = 1";
    EXPECT_EQ(Prefs::break_city_.Get(), 1);
    EXPECT_EQ(opened, 2);
}

TEST_F(CouplesScreen, ContinuingWithoutACityPanelStartsTheStoredDolls) {
    SaveManager::AddSave(3, 2, 0);
    // A value other than 0 is stored so the last checks can show that continuing a couple leaves
    // it alone.
    PlayerPrefs::SetInt(keys::citycont, 2);
    OpenDoll& od = LoadScreen();
    // The press is reported from the picture inside the card, so the screen has to find the card
    // from one of its children.
    od.BtnCouplePress(Card(1)->FindChild("PictureDefault"));
    Frames(2);
    GameDressUp& gd = *GameDressUp::Instance();
    ASSERT_TRUE(gd.doll_1 && gd.doll_2);
    EXPECT_EQ(gd.doll_1->GetObject()->Name(), "Girl_3(Clone)");
    EXPECT_EQ(gd.doll_2->GetObject()->Name(), "Boy_3(Clone)");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::enum_boy), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::citycont), 2);
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1})) << "continuing stores no new couple";
}

TEST_F(CouplesScreen, LongPressShowsTheDeleteButtonInsteadOfOpeningTheCouple) {
    SaveManager::AddSave(1, 0, 0);
    OpenDoll& od = LoadScreen();
    int opened = 0;
    FakeCityPanel().check = [&](bool) { ++opened; };
    Object* card = Card(1);
    Object* del = card->FindChild("BtnDelete");
    Seconds(0.3f); // a card is not pressed in its first moments on screen
    struct Step {
        float seconds;
        bool opens, deleteShown;
    };
    // The steps depend on each other and cannot be reordered: the long press leaves the delete
    // button showing, the third press uses itself up hiding it, and the fourth finds the card as
    // it was at the start.
    const Step steps[] = {
        {0.3f, true, false},  // a short press opens the couple
        {0.7f, false, true},  // held past half a second: the delete button, no opening
        {0.2f, false, false}, // the next press only hides the delete button
        {0.2f, true, false},  // the press after that opens the couple again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        // Counting the difference keeps each step's result apart from the openings of the steps
        // before it.
        const int before = opened;
        Press(card, s.seconds);
        EXPECT_EQ(opened - before, s.opens ? 1 : 0);
        EXPECT_EQ(del->ActiveSelf(), s.deleteShown);
    }
    // The delete button of a long press asks before deleting.
    Press(card, 0.7f);
    ASSERT_TRUE(del->ActiveSelf());
    Press(del, 0.1f);
    EXPECT_TRUE(Shown("DialogDelete"));
    od.dialogDeleteCouple->OnBtnYes();
    EXPECT_TRUE(SaveManager::GetSavesIndexes().empty());
}

TEST_F(CouplesScreen, DeleteHintPlaysOnceAndOnlyWithTwoCards) {
    SaveManager::AddSave(1, 0, 0);
    OpenDoll& od = LoadScreen();
    EXPECT_FALSE(Card(1)->FindChild("Finger")->ActiveSelf()) << "never with one couple";
    // Five seconds is longer than the hint plays, so a hint that had started unseen would have
    // finished and set its flag by now.
    Seconds(5);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::finger_trash), 0);

    SaveManager::AddSave(2, 1, 0);
    od.podiumManager->LoadPodiums();
    Frames(1);
    Object* finger = Card(2)->FindChild("Finger");
    EXPECT_TRUE(finger->ActiveSelf());
    EXPECT_TRUE(Card(2)->FindChild("Block")->ActiveSelf());
    EXPECT_FALSE(Card(1)->FindChild("Finger")->ActiveSelf()) << "the first card shows no hint";
    // These two waits close in on a hint of about four seconds: with the frame already stepped it
    // still shows after 235 frames and is gone by 247, while four seconds is 240.
    Seconds(3.9f);
    EXPECT_TRUE(finger->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(finger->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::finger_trash), 1);

    // Rebuilding the cards gives the hint a new chance to start, and the flag stored when it
    // finished has to hold it back.
    od.podiumManager->LoadPodiums();
    Frames(1);
    EXPECT_FALSE(Card(2)->FindChild("Finger")->ActiveSelf()) << "never again";
}

TEST_F(CouplesScreen, ArrowsPushTheTargetListAndItsPositionStaysInsideItsEnds) {
    OpenDoll& od = LoadScreen();
    ScrollRect* girls = od.scrollGirls.Get();
    od.scrollRectDoll = girls;
    // Movement left over from opening the list would add to the pushes, so the velocity starts
    // from zero.
    girls->StopMovement();
    od.ScrollLeftItemGroupsList();
    EXPECT_FLOAT_EQ(girls->Velocity().x, 320);
    // Pushes add up instead of replacing each other: 320 from the left arrow less two times 320
    // from the right one gives -320.
    od.ScrollRightItemGroupsList();
    od.ScrollRightItemGroupsList();
    EXPECT_FLOAT_EQ(girls->Velocity().x, -320);

    struct Case {
        float set, expect;
    };
    // Positions past an end are pulled to just inside it, 1.5 to 0.9999 and -0.2 to 0.0001, while
    // 0.5 is left alone. The tolerance of 0.00001 is tight enough that a plain 1 or 0 would fail.
    for (const Case c : {Case{1.5f, 0.9999f}, Case{-0.2f, 0.0001f}, Case{0.5f, 0.5f}}) {
        girls->SetHorizontalNormalizedPosition(c.set);
        od.ClampScrollPosition(girls);
        EXPECT_NEAR(girls->HorizontalNormalizedPosition(), c.expect, 1e-5f) << c.set;
    }
}

TEST_F(CouplesScreen, AShortCardListStandsCentredALongOneOpensOnItsFirstCard) {
    struct Case {
        int couples;
        bool centred;
    };
    for (const Case c : {Case{1, true}, Case{5, false}}) {
        SCOPED_TRACE(c.couples);
        // Both cases share one store, so the couples of the case before are removed first. Ids are
        // not reused, which is why the first card is looked up by the first stored id and not by
        // 1.
        for (int id : SaveManager::GetSavesIndexes()) SaveManager::DeleteSave(id);
        for (int i = 0; i < c.couples; ++i) SaveManager::AddSave(1, 0, 0);
        OpenDoll& od = LoadScreen();
        Frames(2);
        const RectF view = Find("CouplesList/Viewport")->GetComponent<RectTransform>()->ScreenRect();
        const RectF first = Card(SaveManager::GetSavesIndexes().front())->GetComponent<RectTransform>()->ScreenRect();
        const RectF plus = od.podiumManager->plus->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(first.x, view.x) << "the first card is whole on screen";
        if (c.centred) {
            // Centred means equal margins: the gap left of the first card matches the gap right of
            // the plus card, within two pixels.
            EXPECT_NEAR(first.x - view.x, view.x + view.w - (plus.x + plus.w), 2.f);
        } else {
            EXPECT_LT(first.x - view.x, 100.f) << "the list starts at its first card";
            EXPECT_GT(plus.x + plus.w, view.x + view.w) << "the plus card waits at the far end";
        }
    }
}

// The back button of the couple choice stands clear of the screen's titles: a long title ("Выбери
// мальчика") once ran under it; a title shrinks its text to its own rectangle.
TEST_F(CouplesScreen, TheTitlesStandClearOfTheBackButton) {
    LoadScreen();
    Object* back = Find("BtnBackChoice");
    ASSERT_NE(back, nullptr);
    const RectF b = back->GetComponent<RectTransform>()->ScreenRect();
    int titles = 0;
    screen->Walk(
        [&](Object& o) {
            if (o.Name() != "Title") return;
            ++titles;
            const RectF t = o.GetComponent<RectTransform>()->ScreenRect();
            // Two rectangles are apart when one ends before the other begins on either axis. Edges
            // that just touch count as apart.
            const bool apart = t.x + t.w <= b.x || b.x + b.w <= t.x || t.y + t.h <= b.y || b.y + b.h <= t.y;
            EXPECT_TRUE(apart) << o.Path() << " (" << t.x << ".." << t.x + t.w << ") runs under the back button ("
                               << b.x << ".." << b.x + b.w << ")";
        },
        true);
    // Makes sure the walk really found titles; a renamed object would otherwise leave nothing to
    // compare and the test would pass.
    EXPECT_GE(titles, 3);
}

// A double tap on the profile's tick: its second tap lands on Go, which came up where the tick was,
// and must not start the couple before the child has seen the pair; a later tap does.
TEST_F(CouplesScreen, ASecondTapRightAfterTheTickDoesNotPressGoALaterOneDoes) {
    OpenDoll& od = LoadScreen();
    FakeCities& cities = FakeCityPanel();
    int opened = 0;
    cities.open = [&] { ++opened; };
    Confirm(od, "ScrollGirls/Viewport/Content/Girl0");
    // The boy's profile is opened but not confirmed, because the tick itself has to be pressed
    // with real pointer events, whose timing is the point of this test.
    Tap("ScrollBoys/Viewport/Content/Boy0");
    ASSERT_TRUE(Shown("Profile"));
    Seconds(0.5f); // the child reads the profile
    Object* tick = Find("Profile/Card/BtnYes");
    // The tick's place is taken while the profile is still open, to compare it with where Go
    // appears after it closes.
    const RectF tickRect = tick->GetComponent<RectTransform>()->ScreenRect();
    Press(tick, 0);
    ASSERT_FALSE(Shown("Profile")) << "the tick was pressed";
    ASSERT_TRUE(Shown("BtnGo"));
    const RectF goRect = Find("BtnGo")->GetComponent<RectTransform>()->ScreenRect();
    // Without this overlap the second tap would miss Go and the test would pass for the wrong
    // reason.
    ASSERT_TRUE(goRect.Contains(tickRect.Center())) << "Go comes up under the tick";

    // The tick is hidden by now, but its rectangle still gives the place to press. Two frames have
    // passed since the first tap's release, far fewer than the half second waited below.
    Press(tick, 0); // the second tap of the double tap, at the tick's place
    EXPECT_EQ(opened, 0) << "Go was pressed by the double tap";
    Seconds(0.5f);
    Press(Find("BtnGo"), 0);
    EXPECT_EQ(opened, 1) << "a tap once Go has been seen presses it";
}

// The tutorial's skip button covers no control (nor the profile window) where it shows, on every
// screen the tutorial runs over: the couples screen with its profile window and Go, the city panel
// and the dress-up screen.
TEST_F(CouplesScreen, TheSkipTutorialButtonCoversNoControlOnTheTutorialsScreens) {
    for (const Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2400}, Vec2i{1536, 2048}}) {
        engine.reset();
        // The engine is reset first so the store file is closed before the folder is emptied.
        // Without the clearing, the second size would start with the couple made at the first one
        // and not as a fresh install.
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) std::filesystem::remove_all(entry);
        StartEngine(screen); // a fresh install at each size
        ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        Seconds(0.5f);
        // Searches the whole active scene and returns the first visible object with that name, or
        // null. Hidden objects are passed over, so the reused name BtnYes finds the one on screen.
        auto Named = [&](const std::string& name) {
            Object* found = nullptr;
            for (const auto& r : engine->GetWorld().ActiveScene()->Roots())
                r->Walk([&](Object& o) {
                    if (!found && o.Name() == name && o.ActiveInHierarchy()) found = &o;
                });
            return found;
        };
        ASSERT_NE(Named("BtnSkipTutor"), nullptr) << "a fresh install runs the tutorial";
        auto press = [&](const char* name) {
            Object* o = Named(name);
            ASSERT_NE(o, nullptr) << name;
            o->GetComponent<Button>()->onClick.Invoke();
            // The wait gives each screen time to change, and lets Go be on screen long enough
            // before it is pressed.
            Seconds(0.5f);
        };
        auto check = [&](const char* state) {
            Object* tutorial = Named("Tutorial");
            const RectF skip = Named("BtnSkipTutor")->GetComponent<RectTransform>()->ScreenRect();
            for (const auto& r : engine->GetWorld().ActiveScene()->Roots())
                r->Walk([&](Object& o) {
                    // The tutorial's own objects are left out, or the skip button would be
                    // reported as covering itself.
                    if (!o.ActiveInHierarchy() || o.IsChildOf(tutorial)) return;
                    const auto* control = o.GetComponent<Selectable>();
                    const auto* rt = o.GetComponent<RectTransform>();
                    // The profile card is not a control, but its text must stay readable, so it is
                    // checked like one.
                    const bool window = o.Name() == "Card" && o.Parent() && o.Parent()->Name() == "Profile";
                    if (!((control && control->Enabled()) || window) || !rt) return;
                    RectF p = rt->ScreenRect();
                    // A list item counts where its list shows it.
                    for (Object* a = o.Parent(); a; a = a->Parent())
                        if (a->GetComponent<ScrollRect>()) {
                            const RectF v = a->GetComponent<RectTransform>()->ScreenRect();
                            const float x0 = std::max(p.x, v.x), y0 = std::max(p.y, v.y);
                            // Cuts the item down to the part its list shows. An item from 900 to
                            // 1100 in a list ending at 1080 keeps a width of 180; one starting at
                            // 1200 gets -120, and a width or height of zero or less counts as
                            // apart below.
                            p = {x0, y0, std::min(p.x + p.w, v.x + v.w) - x0, std::min(p.y + p.h, v.y + v.h) - y0};
                        }
                    bool apart = p.w <= 0 || p.h <= 0 || p.x + p.w <= skip.x || skip.x + skip.w <= p.x ||
                                 p.y + p.h <= skip.y || skip.y + skip.h <= p.y;
                    if (!apart) {
                        // Only where it shows: the couples panel hides the dress-up controls under it.
                        const float x0 = std::max(p.x, skip.x), y0 = std::max(p.y, skip.y);
                        // The middle of the overlap stands for the shared area: if the control
                        // spans 100 to 300 and the skip button 250 to 400, the point tested is at
                        // 275.
                        const Vec2 mid{(x0 + std::min(p.x + p.w, skip.x + skip.w)) / 2,
                                       (y0 + std::min(p.y + p.h, skip.y + skip.h)) / 2};
                        // Goes through what lies at that point and stops at the first graphic
                        // outside the tutorial. If it belongs to the control, the skip button
                        // really covers it; if it is something else, the control is hidden there
                        // anyway. With no such graphic the overlap still counts as covered.
                        for (Graphic* hit : RaycastUi(engine->GetWorld(), mid)) {
                            Object* h = hit->GetObject();
                            if (h == tutorial || h->IsChildOf(tutorial)) continue;
                            apart = h != &o && !h->IsChildOf(&o);
                            break;
                        }
                    }
                    EXPECT_TRUE(apart) << screen.x << "x" << screen.y << " " << state << ": the skip button (" << skip.x
                                       << ", " << skip.y << ") covers " << o.Name() << " (" << p.x << ", " << p.y << " "
                                       << p.w << "x" << p.h << ")";
                });
        };
        // The tutorial is walked in order, as each press needs the screen the one before it
        // opened. Choosing the girl brings up the boys' list, so Boy0 can be pressed right after
        // the first tick.
        check("the girls");
        press("Girl0");
        check("a girl's profile");
        press("BtnYes");
        press("Boy0");
        press("BtnYes");
        check("the couple chosen");
        press("BtnGo");
        check("the cities");
        press("BtnCity0");
        press("BtnOk");
        // An extra second on top of the wait in press, so the dressing screen has settled before
        // its controls are checked.
        Seconds(1);
        check("dressing");
    }
}
