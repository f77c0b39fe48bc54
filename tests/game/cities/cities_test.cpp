// The city panel over the packaged dress-up scene, catalogue and city panel template: the visit
// counters and the cities they open, the locked-city messages, the start of a couple from OK; the
// air map's own counters and its backdrop.
#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/cities/AirMapManager.h"
#include "game/cities/CityPanel.h"
#include "game/cities/Panel_BG_Rewards.h"
#include "game/cities/VisitMarks.h"
#include "game/couples/OpenDoll.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/persistence/Keys.h"
#include "game/persistence/SaveManager.h"
#include "game/support/GameEngine.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// The name of the city panel template's root, which the dress-up scene holds under its canvas.
constexpr const char* kPanelName = "CityPanel";

// Runs a whole game engine per test with its own temporary folders and an in-memory store, so
// saved counters start out empty. Tests of the city panel call OpenPanel first, because Lock,
// Reward and the visit helpers work through the `panel` pointer it sets. Tests of the air map load
// that scene themselves.
class Cities : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        StartEngine(540, 960);
    }
    void StartEngine(int width, int height) {
        // The old engine goes before the new one is built, so two never exist side by side while
        // tests reach the running one through static lookups such as World::Current. Pointers into
        // the old world must be looked up again after this call.
        engine.reset();
        Platform p = enginetest::HeadlessPlatform(width, height);
        ASSERT_TRUE(p.render);
        // A new store for each start means preferences do not carry over from the engine before.
        p.store = std::make_unique<MemoryKeyValueStore>();
        engine = gametest::ComposedGameEngine(std::move(p), data.Path(), overlay.Path());
    }
    void TearDown() override { engine.reset(); }

    // The dress-up scene, which holds the city panel template under its canvas.
    CityPanel& OpenPanel() {
        // These checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
        // function returning void, and this one returns a reference.
        EXPECT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        Object* canvas = World::Current()->Find("/Canvas");
        EXPECT_NE(canvas, nullptr);
        Object* copy = canvas->FindChild(kPanelName);
        EXPECT_NE(copy, nullptr);
        Frames(1);
        panel = copy->GetComponent<CityPanel>();
        EXPECT_EQ(CityPanel::Instance(), panel);
        // The list of cities is a child panel of its own and has to be switched on; the frame
        // after it lets its components run.
        panel->panel_enum_cityes->SetActive(true);
        Frames(1);
        return *panel;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(1.f / 60);
    }
    // Index 0 has no overlay, since the first city is always open, so callers start at 1.
    Object* Lock(int city) const { return panel->lock_cityes[static_cast<size_t>(city)].Get(); }
    // Entries begin with the second city: entry n belongs to city n + 1.
    Animator* Reward(int entry) const { return panel->panelBGRewards->rewards[static_cast<size_t>(entry)].Get(); }
    // A missing key reads as -1, which tells a removed or never written counter from one that
    // holds 0.
    static int Get(const char* key) { return PlayerPrefs::GetInt(key, -1); }

public:
    // What the couples screen does around the panel.
    void Go() {
        // The order matters: CheckingLockCity(false) counts a visit only while break_city_ is not
        // 1, and the flag is set afterwards so that another Go does not count again.
        panel->CheckingLockCity(false);
        PlayerPrefs::SetInt(keys::break_city_, 1);
    }
    void ContinueCouple() {
        // The flag is set before the check here, the reverse of Go, so continuing a couple does
        // not count.
        PlayerPrefs::SetInt(keys::break_city_, 1);
        panel->CheckingLockCity(false);
    }
    // Leaving the dress-up game returns to the couples screen, which checks the cities.
    void GoodRatingThenLeave() {
        // A good rating clears the flag, so the check made on leaving counts. It stays 0
        // afterwards, and a Go that follows directly counts as well.
        PlayerPrefs::SetInt(keys::break_city_, 0);
        GameDressUp::Instance()->ExitToMenu();
    }

protected:
    // Declared before the engine, so the folders are destroyed after it.
    enginetest::TempDir overlay, data;
    std::unique_ptr<Engine> engine;
    // Null until OpenPanel runs. It points into the loaded scene and owns nothing.
    CityPanel* panel = nullptr;
};

// The authored panel, air map and placeholder podium load and run without an error line, and every
// reference the components need is filled.
TEST_F(Cities, AuthoredScreensLoadCleanlyWithEveryReferenceSet) {
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    Frames(1);
    enginetest::LogCapture log;
    Object* copy = World::Current()->Find("/Canvas")->FindChild(kPanelName);
    ASSERT_NE(copy, nullptr);
    // The list and the reward strip are switched on here so that their components run before they
    // are validated.
    copy->FindChild("panel_enum_cityes")->SetActive(true);
    copy->FindChild("panel_enum_cityes/Panel_BG_Rewards")->SetActive(true);
    Frames(2);
    std::vector<std::string> problems;
    ValidateComponent(*copy->GetComponent<CityPanel>(), problems);
    ValidateComponent(*copy->GetComponentInChildren<Panel_BG_Rewards>(true), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* scene : {"AirMap", "Podium"}) {
        ASSERT_TRUE(engine->Scenes().LoadNow(scene)) << scene << ": " << engine->Scenes().LastError();
        Frames(2);
        std::vector<std::string> problems;
        for (auto* c : World::Current()->FindObjectsOfType<AirMapManager>(true)) ValidateComponent(*c, problems);
        for (auto* c : World::Current()->FindObjectsOfType<MoveBgAirplane>(true)) ValidateComponent(*c, problems);
        EXPECT_TRUE(problems.empty()) << scene << ": " << problems.front();
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(Cities, FifthCountedVisitOpensTheNextCityWithItsRewardAndOverlay) {
    CityPanel& p = OpenPanel();
    Go(); // a fresh install's first Go counts
    EXPECT_EQ(Get(keys::citycont), 1);
    EXPECT_EQ(Get(keys::break_city_), 1);
    Go(); // a second new couple without a good rating between
    // Still 1: the first Go left break_city_ at 1, which blocks the second.
    EXPECT_EQ(Get(keys::citycont), 1);
    for (int visit = 2; visit <= 4; ++visit) {
        GoodRatingThenLeave();
        EXPECT_EQ(Get(keys::citycont), visit);
        EXPECT_TRUE(Lock(1)->ActiveSelf());
    }
    EXPECT_FALSE(p.panelBGRewards->GetObject()->ActiveSelf());
    GoodRatingThenLeave(); // the fifth
    // On the fifth visit the counter is removed, not set to 0, and the number of opened cities
    // goes from no key to 1.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::citycont));
    EXPECT_EQ(Get(keys::global_city_count), 1);
    EXPECT_FALSE(Lock(1)->ActiveSelf());
    EXPECT_TRUE(Lock(2)->ActiveSelf());
    EXPECT_TRUE(p.panelBGRewards->GetObject()->ActiveSelf()) << "the strip shows the new city";
    // The parameter's spelling has to match the one in the animator, so it is kept here as it
    // stands.
    EXPECT_TRUE(Reward(0)->GetBool("GetReaward"));
    EXPECT_TRUE(Reward(0)->GetBool("ShowReward"));
    // Entry 1 stands for city 2, which is still locked.
    EXPECT_FALSE(Reward(1)->GetBool("GetReaward"));
    EXPECT_FALSE(Reward(1)->GetBool("ShowReward"));
    // Leaving resets the couple choice, which closes the panel; the strip animates when it shows again.
    p.panel_enum_cityes->SetActive(true);
    Frames(2);
    EXPECT_EQ(Reward(0)->CurrentState(), "New");

    // The strip brought entry 0 to its origin.
    auto* strip = p.panelBGRewards->scrollRect->GetObject();
    const Vec3 at = Reward(0)->GetObject()->Position();
    // Converted into the strip's own space, the entry's position must be the origin, wherever the
    // strip sits on screen.
    const Vec2 local = strip->InverseTransformPoint(Vec2{at.x, at.y});
    EXPECT_NEAR(local.x, 0, 0.01);
    EXPECT_NEAR(local.y, 0, 0.01);
}

TEST_F(Cities, GoodRatingCountsOnLeavingAndOnTheNextGoOnlyNeverOnContinuing) {
    OpenPanel();
    PlayerPrefs::SetInt(keys::citycont, 1);
    PlayerPrefs::SetInt(keys::break_city_, 1);
    struct Step {
        const char* what;
        // Pointers to member functions. The test body is a class derived from the fixture and
        // names them through Cities, which is why the fixture declares these helpers public:
        // protected ones could not be named that way.
        void (Cities::*act)();
        int citycont;
        int breakCity;
    };
    // The steps run in sequence on the same store, each from the state the last one left. From 1,
    // the two leaves and the Go add three and give 4, which stays below the five that would open a
    // city and remove the counter.
    const Step steps[] = {
        {"continue without a good rating", &Cities::ContinueCouple, 1, 1},
        {"good rating, leave", &Cities::GoodRatingThenLeave, 2, 0},
        {"continue right after", &Cities::ContinueCouple, 2, 1},
        {"good rating, leave", &Cities::GoodRatingThenLeave, 3, 0},
        {"new couple's Go right after", &Cities::Go, 4, 1},
        {"continue", &Cities::ContinueCouple, 4, 1},
    };
    for (const Step& s : steps) {
        (this->*s.act)();
        EXPECT_EQ(Get(keys::citycont), s.citycont) << s.what;
        EXPECT_EQ(Get(keys::break_city_), s.breakCity) << s.what;
    }
    // With true the check only refreshes the display. It is called once with the flag at 1 and
    // once at 0, the state in which false would count.
    panel->CheckingLockCity(true); // looking never counts either
    PlayerPrefs::SetInt(keys::break_city_, 0);
    panel->CheckingLockCity(true);
    EXPECT_EQ(Get(keys::citycont), 4);
    // -1 shows that the key was never written, so no city was opened on the way.
    EXPECT_EQ(Get(keys::global_city_count), -1);
}

TEST_F(Cities, OpenedCitiesStayOpenAndCountsPastTheOverlaysAreHarmless) {
    CityPanel& p = OpenPanel();
    PlayerPrefs::SetInt(keys::global_city_count, 3);
    // Keeps the check below from counting a visit, so only the stored number of opened cities
    // matters.
    PlayerPrefs::SetInt(keys::break_city_, 1);
    p.CheckingLockCity(false);
    for (int city = 1; city <= 3; ++city) EXPECT_FALSE(Lock(city)->ActiveSelf()) << city;
    for (int city = 4; city < 6; ++city) EXPECT_TRUE(Lock(city)->ActiveSelf()) << city;
    for (int entry = 0; entry < 3; ++entry) EXPECT_TRUE(Reward(entry)->GetBool("ShowReward")) << entry;
    EXPECT_FALSE(Reward(3)->GetBool("ShowReward"));

    // More cities than overlays and reward entries: the rest is logged, nothing breaks.
    enginetest::LogCapture log;
    PlayerPrefs::SetInt(keys::global_city_count, 9);
    p.CheckingLockCity(false);
    for (int city = 1; city < 6; ++city) EXPECT_FALSE(Lock(city)->ActiveSelf()) << city;
    const size_t entries = p.panelBGRewards->rewards.size();
    // 9 has to exceed the number of entries, or there would be no missing entry to log.
    ASSERT_LT(entries, 9u);
    // The message names the first index past the end, which equals the size of the list.
    EXPECT_TRUE(log.HasError("no reward entry " + std::to_string(entries))) << "one entry per city after the first";
    p.panelBGRewards->ShowNewBGReward(-1); // ignored
}

TEST_F(Cities, LockedCityMessages) {
    CityPanel& p = OpenPanel();
    struct Case {
        int opened, citycont, city;
        bool shown, counting;
        const char* text;
        int marks; // filled visit marks; -1: the marks are hidden
    };
    // A city is the next one when it equals opened + 1, and the text asks for 5 - citycont more
    // visits. With 1 opened and 3 visits, city 2 gives 5 - 3 = 2 and three filled marks, while
    // city 3 gets the plain text.
    const Case cases[] = {
        {1, 0, 3, true, false, "", -1},                                   // not the next city: the plain lock text
        {1, 3, 2, true, true, "Play 2 more times to open this city!", 3}, // the next city
        {0, 0, 1, true, true, "Play 5 more times to open this city!", 0},
        {0, 4, 1, true, true, "Play 1 more times to open this city!", 4},
        {0, 5, 1, false, false, "", -1}, // above 4: nothing
        {2, 1, 1, true, false, "", -1},  // an open city's overlay is never tapped, but says locked
    };
    ASSERT_NE(p.visit_marks.Get(), nullptr) << "the card shows the visits as a picture";
    ASSERT_EQ(p.visit_marks->GetObject()->ChildCount(), 5u) << "one mark per visit a city needs";
    for (const Case& c : cases) {
        // Each case starts with the card hidden and both texts shown, so what is visible
        // afterwards comes from BtnLockCity and not from the case before.
        p.panelCount->SetActive(false);
        p.text_lock->SetActive(true);
        p.text_count_play->GetObject()->SetActive(true);
        PlayerPrefs::SetInt(keys::global_city_count, c.opened);
        PlayerPrefs::SetInt(keys::citycont, c.citycont);
        p.BtnLockCity(c.city);
        EXPECT_EQ(p.panelCount->ActiveSelf(), c.shown) << c.city << " " << c.citycont;
        // Without a card the texts and marks have no meaning, so they are not checked.
        if (!c.shown) continue;
        EXPECT_EQ(p.text_count_play->GetObject()->ActiveSelf(), c.counting) << c.city;
        EXPECT_EQ(p.text_lock->ActiveSelf(), !c.counting) << c.city;
        if (c.counting) {
            EXPECT_EQ(p.text_count_play->text, c.text);
        }
        EXPECT_EQ(p.visit_marks->GetObject()->ActiveSelf(), c.marks >= 0) << c.city << " " << c.citycont;
        if (c.marks >= 0) {
            EXPECT_EQ(p.visit_marks->Filled(), c.marks) << c.citycont;
        }
    }
    // Each "&&" is replaced by the number, and a single "&" is left as it is.
    EXPECT_EQ(CityPanel::ReplaceCount("&& and &&, &", 12), "12 and 12, &");
}

TEST_F(Cities, OkStoresANewCoupleAndStartsItOnTheChosenCity) {
    CityPanel& p = OpenPanel();
    GameDressUp& gd = *GameDressUp::Instance();
    // The lock overlay sits on its city's button, so its parent is the button to press.
    Object* seaside = p.lock_cityes[1]->Parent();
    // Choosing takes two calls: BtnCity picks the background by its catalogue path, and
    // BtnCityAnim lights the button and brings up OK.
    p.BtnCity("Cities_girl_1/City_2_seaside");
    p.BtnCityAnim(seaside);
    EXPECT_TRUE(p.btn_ok_city->ActiveSelf());
    EXPECT_TRUE(seaside->Child(0)->ActiveSelf()) << "the tapped city glows";
    EXPECT_FALSE(p.city_glow[0]->ActiveSelf());

    // This flag makes OK store a new couple. The rating gets a value other than 0 so that its
    // reset can be seen.
    PlayerPrefs::SetInt(keys::new_couple_pressed, 1);
    PlayerPrefs::SetFloat(keys::amountrate, 3.5f);
    p.id_girl = 1;
    p.id_boy = 2;
    p.BtnOkCity();
    EXPECT_EQ(SaveManager::GetSavesIndexes(), std::vector<int>{1});
    // The boy's id comes first in the stored couple, then the girl's: boy 2 and girl 1 read back
    // as 2, 1.
    EXPECT_EQ(SaveManager::ReadSave(1), (CoupleMembers{2, 1, 0}));
    EXPECT_EQ(gd.current_couple_id(), 1);
    EXPECT_EQ(Get(keys::enum_boy), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::amountrate, -1), 0);
    EXPECT_FALSE(p.panel_enum_cityes->ActiveSelf());
    EXPECT_FALSE(p.btn_ok_city->ActiveSelf());
    Frames(2);
    // Fatal, because the lines below go through doll_1.
    ASSERT_TRUE(gd.doll_1 && gd.doll_2);
    EquippableItem* city = gametest::Game<Catalogue>().FindItem("Cities_girl_1/City_2_seaside");
    EXPECT_EQ(gd.itemsEquippedByDefault[0].Get(), city);
    EXPECT_TRUE(gd.doll_1->HasItemEquipped(city));
    // id_girl is the position in the catalogue's list of girls, so 1 means the second.
    EXPECT_EQ(gd.doll_1->ava, gametest::Game<Catalogue>().Girls()[1]->ava);

    // Continuing it: read back, no new couple.
    gd.ExitToMenu();
    Frames(1);
    // With the flag at 0, OK continues the stored couple: the list of saves still holds only 1 and
    // the boy is still 2, although another city was picked.
    PlayerPrefs::SetInt(keys::new_couple_pressed, 0);
    p.panel_enum_cityes->SetActive(true);
    p.BtnCity("Cities_girl_1/City_1_paris");
    p.BtnOkCity();
    EXPECT_EQ(SaveManager::GetSavesIndexes(), std::vector<int>{1});
    EXPECT_EQ(Get(keys::enum_boy), 2);
}

// Leaving the couple choice closes the panel with its OK button, so a later Go never shows a stale OK.
TEST_F(Cities, ResettingTheCoupleChoiceHidesThePanelAndItsOkButton) {
    CityPanel& p = OpenPanel();
    OpenDoll* choice = OpenDoll::Instance();
    ASSERT_NE(choice, nullptr);
    p.BtnCityAnim(p.lock_cityes[1]->Parent());
    // Confirms that OK was showing, so that finding it hidden after the reset proves something.
    ASSERT_TRUE(p.btn_ok_city->ActiveSelf());
    choice->ResetDollSelection();
    EXPECT_FALSE(p.panel_enum_cityes->ActiveSelf());
    EXPECT_FALSE(p.btn_ok_city->ActiveSelf());
}

TEST_F(Cities, OkWithADollTheCatalogueLacksStoresNoCouple) {
    CityPanel& p = OpenPanel();
    // The city is one the catalogue has and the new-couple flag is set, so the doll ids are what
    // stops the save.
    p.BtnCity("Cities_girl_1/City_1_paris");
    PlayerPrefs::SetInt(keys::new_couple_pressed, 1);
    enginetest::LogCapture log;
    // Ids past the end and below zero are refused, and so is the pair of zeros.
    struct Case {
        int girl, boy;
    } cases[] = {{99, 1}, {-1, 1}, {0, 0}, {0, 99}};
    for (const Case c : cases) {
        p.id_girl = c.girl;
        p.id_boy = c.boy;
        p.BtnOkCity();
        EXPECT_TRUE(SaveManager::GetSavesIndexes().empty()) << c.girl << " " << c.boy;
    }
    EXPECT_TRUE(log.HasError("names a doll the catalogue does not have"));
    // An unknown city path is reported as an error by the choice itself, before OK is pressed.
    p.BtnCity("Cities_girl_1/No_such_city");
    EXPECT_TRUE(log.HasError("no city background 'Cities_girl_1/No_such_city'"));
}

TEST_F(Cities, AirMapCountsEveryStartAndOpensACityOnTheSixth) {
    struct Case {
        int citycont, ci;
        int citycontAfter, ciAfter;
    };
    // Opening the scene counts by itself: 4 becomes 5 and opens nothing, while a start from 5 or
    // more removes the counter and raises `ci` by one. The city panel in the tests above opens a
    // city one visit earlier, on the fifth, although both use the citycont key.
    const Case cases[] = {{0, 0, 1, 0}, {4, 0, 5, 0}, {5, 0, -1, 1}, {7, 2, -1, 3}};
    for (const Case c : cases) {
        // The engine and its store are shared by the cases, so the keys of the last case are
        // cleared first.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::citycont, c.citycont);
        PlayerPrefs::SetInt(keys::ci, c.ci);
        ASSERT_TRUE(engine->Scenes().LoadNow("AirMap")) << engine->Scenes().LastError();
        Frames(1);
        AirMapManager* air = AirMapManager::Instance();
        ASSERT_NE(air, nullptr);
        EXPECT_EQ(Get(keys::citycont), c.citycontAfter) << c.citycont;
        EXPECT_EQ(Get(keys::ci), c.ciAfter) << c.citycont;
        // Button i shows once ci has reached i, so button 0 is there from the start and a ci of 3
        // shows buttons 0 to 3.
        for (size_t i = 0; i < air->btn_cityes_lock.size(); ++i)
            EXPECT_EQ(air->btn_cityes_lock[i]->ActiveSelf(), static_cast<int>(i) <= c.ciAfter) << i;
        EXPECT_TRUE(air->btn_milan->ActiveSelf());
    }
}

TEST_F(Cities, AirMapLockMessagesFlightAndBackdrop) {
    PlayerPrefs::SetInt(keys::citycont, 2); // becomes 3 on start
    ASSERT_TRUE(engine->Scenes().LoadNow("AirMap")) << engine->Scenes().LastError();
    Frames(1);
    AirMapManager& air = *AirMapManager::Instance();
    air.BtnLockCity(3); // not the next one
    EXPECT_TRUE(air.panelCount->ActiveSelf());
    EXPECT_TRUE(air.text2->ActiveSelf());
    EXPECT_FALSE(air.text1->GetObject()->ActiveSelf());
    ASSERT_NE(air.visit_marks.Get(), nullptr);
    EXPECT_FALSE(air.visit_marks->GetObject()->ActiveSelf());
    // Hidden again so that the next call has to show the card itself.
    air.panelCount->SetActive(false);
    air.BtnLockCity(1);
    EXPECT_TRUE(air.panelCount->ActiveSelf());
    EXPECT_FALSE(air.text2->ActiveSelf());
    // The count was raised to 3 when the scene started, so three marks are filled and 5 - 3 = 2
    // visits remain. The text is searched for " 2 " with its spaces so that a longer number would
    // not match.
    EXPECT_EQ(air.visit_marks->Filled(), PlayerPrefs::GetInt(keys::citycont, 0));
    EXPECT_TRUE(air.visit_marks->GetObject()->ActiveSelf());
    EXPECT_NE(air.text1->text.find(" 2 "), std::string::npos) << air.text1->text;

    auto* move = World::Current()->FindObjectOfType<MoveBgAirplane>();
    ASSERT_NE(move, nullptr);
    auto* content = move->GetObject()->GetComponent<ScrollRect>()->content.Get();
    // The backdrop moves 0.5 to the left per frame. From 1 the first frame gives 0.5, the next two
    // 0 and -0.5, and the last one changes nothing. At exactly 0 it still moves, because it stops
    // only below 0.
    move->pos_x = 1;
    const float y = content->anchoredPosition.y;
    Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(move->pos_x, -0.5f) << "it stops once below 0";
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, y);

    // The index is static and outlives the scene, so it is reset before the call that should
    // change it.
    AirMapManager::index_city() = 0;
    air.BtnCity_2(2);
    EXPECT_EQ(AirMapManager::index_city(), 2);
    // The name chosen here becomes the animator parameter that BtnFly sets.
    air.BtnCity("fly_snowy");
    air.BtnFly();
    EXPECT_FALSE(air.panel_pressa->ActiveSelf());
    EXPECT_FALSE(air.UI->ActiveSelf());
    EXPECT_TRUE(air.panel_airmap->GetComponent<Animator>()->GetBool("fly_snowy"));
    // Waits for at most 240 frames, which is 4 seconds at 60 steps a second, and ends as soon as
    // the scene has changed. `air` belongs to the scene being left and is not used after this.
    for (int i = 0; i < 60 * 4 && World::Current()->ActiveScene()->Name() != "Podium"; ++i) Frames(1);
    EXPECT_EQ(World::Current()->ActiveScene()->Name(), "Podium") << "the flight ends in the jury show's scene";
}

// On a phone, a tablet and a tall phone the backdrop covers the screen over its whole slide, the top
// bar with the back button is on screen, and no city sits under it or off screen.
TEST_F(Cities, AirMapFillsTheScreenAndKeepsCitiesClearOfTheTopBar) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{540, 960}, {768, 1024}, {540, 1200}};
    // Allows half a pixel on each side, so rounding in the layout does not fail the check.
    auto inside = [](const RectF& r, const Size& s) {
        return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= s.w + 0.5f && r.y + r.h <= s.h + 0.5f;
    };
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // The screen size is fixed when the engine is built, so each size gets a new engine and
        // its objects are looked up afresh.
        StartEngine(size.w, size.h);
        ASSERT_TRUE(engine->Scenes().LoadNow("AirMap")) << engine->Scenes().LastError();
        Frames(1);

        auto* move = World::Current()->FindObjectOfType<MoveBgAirplane>();
        ASSERT_NE(move, nullptr);
        auto* content = move->GetObject()->GetComponent<ScrollRect>()->content.Get();
        // Both values are read before the loop begins. The first checks the backdrop near the
        // start of its slide; 0.4 becomes -0.1 after one frame, which is below 0 and so at the end
        // of it.
        for (const float start : {move->pos_x, 0.4f}) {
            move->pos_x = start;
            Frames(1);
            const RectF bg = content->ScreenRect();
            EXPECT_TRUE(bg.x <= 0 && bg.y <= 0 && bg.x + bg.w >= size.w && bg.y + bg.h >= size.h)
                << "backdrop at x " << content->anchoredPosition.x << ": " << bg.x << "," << bg.y << " " << bg.w << "x"
                << bg.h;
        }

        Object* bar = World::Current()->Find("/Canvas/UI/TopBar");
        ASSERT_NE(bar, nullptr);
        const RectF barRect = bar->GetComponent<RectTransform>()->ScreenRect();
        Object* back = bar->FindChild("BtnBack");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(inside(back->GetComponent<RectTransform>()->ScreenRect(), size));
        AirMapManager& air = *AirMapManager::Instance();
        std::vector<Object*> cities;
        // Buttons of cities that are still locked are measured too, as they take the same places
        // once opened. The fly button has to meet the same limits.
        for (const auto& city : air.btn_cityes_lock) cities.push_back(city.Get());
        cities.push_back(air.btn_milan.Get());
        cities.push_back(air.btn_fly.Get());
        for (Object* city : cities) {
            const RectF r = city->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_TRUE(inside(r, size)) << city->Name();
            // Screen y grows upwards, so the top edge of the button may reach the bottom edge of
            // the bar but not pass it.
            EXPECT_LE(r.y + r.h, barRect.y) << city->Name() << " reaches under the top bar";
        }
    }
}

} // namespace

// The panel is made from the catalogue's cities: a button per city in city order that picks that city, a lock on
// every city but the first that explains that city, and a reward entry per city after the first showing it.
TEST_F(Cities, ThePanelHasAButtonPerCatalogueCityAndARewardPerCityThatOpens) {
    CityPanel& p = OpenPanel();
    const auto cities = gametest::Game<Catalogue>().Cities();
    // With one city there would be no lock and no reward entry to check.
    ASSERT_GE(cities.size(), 2u);
    ASSERT_EQ(p.lock_cityes.size(), cities.size());
    ASSERT_EQ(p.city_glow.size(), cities.size());
    ASSERT_EQ(p.panelBGRewards->rewards.size(), cities.size() - 1);
    EXPECT_EQ(p.lock_cityes[0].Get(), nullptr) << "the first city is always open";
    for (size_t i = 0; i < cities.size(); ++i) {
        SCOPED_TRACE(cities[i].identity);
        Object* button = p.city_buttons->Child(i);
        EXPECT_EQ(button->Name(), "BtnCity" + std::to_string(i));
        EXPECT_EQ(button->FindChild("Thumb")->GetComponent<Image>()->sprite, cities[i].item->iconSprite);
        // Going through onClick tests the handler bound to the button along with what it does.
        button->GetComponent<Button>()->onClick.Invoke();
        EXPECT_EQ(p.select_bg.Get(), cities[i].item->GetObject());
        EXPECT_TRUE(p.city_glow[i]->ActiveSelf());
        if (i == 0) continue;
        // With i - 1 cities opened, city i is the next one, so its lock shows the counting text.
        // Two visits leave 5 - 2 = 3.
        PlayerPrefs::SetInt(keys::global_city_count, static_cast<int>(i) - 1);
        PlayerPrefs::SetInt(keys::citycont, 2);
        p.lock_cityes[i]->GetComponent<Button>()->onClick.Invoke();
        EXPECT_EQ(p.text_count_play->text, "Play 3 more times to open this city!") << "the lock names its city";
        auto* thumb = Reward(static_cast<int>(i) - 1)->GetObject()->FindChild("Thumb");
        EXPECT_EQ(thumb->GetComponent<Image>()->sprite, cities[i].item->iconSprite);
    }
}

// The air map is made from the catalogue's cities: a destination per city, the always-open one last, each button
// flying to its own city with the jury show's city index, a landing spot where the button is, and a flight that
// ends on it.
TEST_F(Cities, TheAirMapHasADestinationAndAFlightPerCatalogueCity) {
    ASSERT_TRUE(engine->Scenes().LoadNow("AirMap")) << engine->Scenes().LastError();
    Frames(1);
    AirMapManager& air = *AirMapManager::Instance();
    const auto cities = gametest::Game<Catalogue>().Cities();
    // The city that is always open has a button of its own, so the list is one shorter than the
    // catalogue.
    ASSERT_EQ(air.btn_cityes_lock.size() + 1, cities.size());
    auto* animator = air.panel_airmap->GetComponent<Animator>();
    // Advances only for cities in the lock list, so it falls one behind `i` once the always-open
    // city has been passed. If that city were at index 1, city 2 would use slot 1.
    size_t slot = 0;
    for (size_t i = 0; i < cities.size(); ++i) {
        const auto& city = cities[i];
        SCOPED_TRACE(city.identity);
        const bool always = city.identity == air.milan_city;
        Object* button = always ? air.btn_milan.Get() : air.btn_cityes_lock[slot++].Get();
        ASSERT_NE(button, nullptr);
        // `slot` has already moved on by now, hence the - 1.
        EXPECT_EQ(button->Name(), always ? std::string("BtnMilan") : "BtnCity" + std::to_string(slot - 1));
        // Buttons of cities not yet opened start inactive, so each is switched on before it is
        // pressed.
        button->SetActive(true);
        button->GetComponent<Button>()->onClick.Invoke();
        EXPECT_EQ(air.name_city, "fly_" + city.key);
        // The index is the city's place in the catalogue, not its slot among the buttons.
        EXPECT_EQ(AirMapManager::index_city(), static_cast<int>(i));
        EXPECT_TRUE(button->FindChild("Glow")->ActiveSelf());

        Object* landing = air.panel_airmap->FindChild("Dest_" + city.key);
        ASSERT_NE(landing, nullptr);
        const RectF at = landing->GetComponent<RectTransform>()->ScreenRect();
        const RectF pressed = button->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(at.x, pressed.x, 0.5f);
        EXPECT_NEAR(at.y, pressed.y, 0.5f);
        // The state's name starts with a capital "Fly_" and its parameter with a small "fly_";
        // both must carry the city's key. The parameter is the name that BtnFly sets on this
        // animator.
        const AnimatorState* flight = nullptr;
        for (const auto& s : animator->states)
            if (s.name == "Fly_" + city.key) flight = &s;
        ASSERT_NE(flight, nullptr);
        ASSERT_EQ(flight->conditions.size(), 1u);
        EXPECT_EQ(flight->conditions[0].parameter, "fly_" + city.key);
        const Vec2 end = landing->GetComponent<RectTransform>()->anchoredPosition;
        // Without this flag a clip with no position track for the plane would pass, as the checks
        // in the loop would not run.
        bool landed = false;
        for (const auto& track : flight->clip.tracks)
            if (track.path == "Plane" && track.property == "anchoredPosition") {
                // The last key of the track is where the plane ends. It is compared with the
                // landing spot's anchored position; both objects are children of the same panel.
                EXPECT_NEAR(track.keys.back().value.v[0], end.x, 1e-3f);
                EXPECT_NEAR(track.keys.back().value.v[1], end.y, 1e-3f);
                landed = true;
            }
        EXPECT_TRUE(landed) << "the plane flies to the landing spot";
    }
    // Each button sits in a slot object, so it is the slot's place among its siblings that decides
    // the order.
    EXPECT_EQ(air.btn_milan->Parent(), air.city_slots->Child(air.city_slots->ChildCount() - 1))
        << "the city that is always open comes last";
    // Later siblings are drawn on top, so the plane has to come after the landing spot.
    EXPECT_LT(air.panel_airmap->FindChild("Dest_" + cities[0].key)->SiblingIndex(),
              air.panel_airmap->FindChild("Plane")->SiblingIndex())
        << "the plane flies over the landing spots";
}
