// The rating panel over the screen's outfit check: the stars of each score, the cap, the first
// rating, badges, the stored outfit and clothes, the reveal timing and sounds; badges on the cards.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/couples/PodiumManager.h"
#include "game/dressup/DressUpScene.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/progress/Achievements.h"
#include "game/progress/Rate.h"
#include "services/container/ScreenHub.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

using dressuptest::Copy;

// Stands in for the capture camera on the engine's screens: the pictures asked for.
class Portraits : public Component, public ICouplePortrait {
    BV_COMPONENT(Portraits, Component)
public:
    // Ids in the order they were asked for, repeats included, so comparing with {3} also proves
    // that there was just one request.
    std::vector<int> asked;
    void MakePicture(int coupleId) override { asked.push_back(coupleId); }
    void MakeStoredPicture(int) override {}
};
// Nothing is reflected, because the component is added from code and no scene file sets its
// fields.
BV_REFLECT(Portraits) {}

// Puts a hand-built rating panel over the dress-up test scene, with couple 3 as the one being
// dressed. The tests dress the dolls, press BtnRate and step frames to watch the reveal.
class RatePanel : public dressuptest::DressUpScene {
protected:
    void SetUp() override {
        DressUpScene::SetUp();
        // The packaged star chime, so that the stars' sources have a clip to play.
        std::filesystem::create_directories(assets.Path() + "/audio");
        std::filesystem::copy_file(std::string(BV_ASSET_DIR) + "/audio/star_1.wav",
                                   assets.Path() + "/audio/star_1.wav");
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("DressUpTest"));
        // The context and the stored current_save must name the same couple; the keys ending in 3
        // and the expected picture request all rely on it.
        Context().current_couple_id = 3;
        Prefs::current_save.Set(3);
        Frames(1);
        ASSERT_NE(CheckItemComplect::instance(), nullptr);
        portraits = Object::Create("Portraits")->AddComponent<Portraits>();
        Game<services::ScreenHub>().Offer<Portraits, ICouplePortrait>();
        Game<services::ScreenHub>().Join(*portraits);
        BuildPanel();
    }

    // Builds what the packaged template would bring: five stars over five backs, three badges and
    // the end button, all hidden under a hidden panel. Rate itself sits on the root, which stays
    // active while the panel is closed.
    void BuildPanel() {
        Object* root = Object::Create("Rate");
        panel = Object::Create("PanelRate", root);
        panel->SetActive(false);
        rate = root->AddComponent<Rate>();
        rate->panel_RATE = panel;
        auto clip = engineInstance->GetResources().LoadAudio("star_1");
        // The order of the lists matters: stars[0] is revealed first and stars[4] last.
        for (int i = 0; i < 5; ++i) {
            Object* back = Object::Create("Back" + std::to_string(i), panel);
            back->SetActive(false);
            rate->stars_r.push_back(back);
            Object* star = Object::Create("Star" + std::to_string(i), panel);
            auto* sound = star->AddComponent<AudioSource>();
            sound->clip = clip;
            // With playOnAwake off, a source found playing was started by the reveal and not by
            // its star becoming active.
            sound->playOnAwake = false;
            star->SetActive(false);
            rate->stars.push_back(star);
        }
        // Three badges set the limit that the five-star test reaches: counts 1 and 2 have a badge
        // at their index, count 3 has none.
        for (int i = 0; i < 3; ++i) {
            Object* badge = Object::Create("Badge" + std::to_string(i), panel);
            badge->SetActive(false);
            rate->achives.push_back(badge);
        }
        end = Object::Create("BtnEndRate", panel);
        end->SetActive(false);
        rate->btnEndRate = end;
    }

    // Counts by each object's own flag, not the panel's, so a star left on under a closed panel is
    // still found.
    int Shown(const std::vector<Ref<Object>>& row) const {
        int n = 0;
        for (const auto& o : row) n += o->ActiveSelf() ? 1 : 0;
        return n;
    }
    int Badges() const { return PlayerPrefs::GetInt("save_achive_3"); }

    // Each helper sets one of the three body flags, for the upper, middle or lower part; v is what
    // the item adds to the couple's score.
    static Copy Up(const char* n, float v) { return {n, true, false, false, v}; }
    static Copy Mid(const char* n, float v) { return {n, false, true, false, v}; }
    static Copy Low(const char* n, float v) { return {n, false, false, true, v}; }

    Rate* rate = nullptr;
    Object* panel = nullptr;
    Object* end = nullptr;
    Portraits* portraits = nullptr;
};

TEST(RateRounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    };
    // Rounding halves up would turn 2.5 into 3 and 4.5 into 5; here both go down to the even
    // neighbour, while 3.5 and 5.5 go up. Negative halves follow the same rule: -0.5 gives 0 and
    // -1.5 gives -2.
    for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{4.5f, 4}, Case{5.5f, 6}, Case{0.5f, 0}, Case{7.2f, 7},
                         Case{4.6f, 5}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{0, 0}})
        EXPECT_EQ(Rate::RoundHalfToEven(c.in), c.out) << c.in;
}

TEST_F(RatePanel, StarsBadgesAndTheCityCounterForEachScore) {
    // The boy's full outfit adds 1 + 1 + 0 = 2 to the score in the rows that use it.
    const std::vector<Copy> boyFull = {Up("Top_2(Clone)", 1), Mid("Pants_2(Clone)", 1), Low("Shoes_2(Clone)", 0)};
    struct Case {
        const char* what;
        int firstRatingDone;
        std::vector<Copy> girl, boy;
        // The field rate and the stars shown can differ: the first rating stores 10 and shows five
        // stars, and an empty outfit stores 0 but still shows one.
        int rate, stars, badgesAdded, breakCity;
        bool badgeShown;
    };
    // The scores are sums over both dolls. Row two is 1.5 + 1 + 0 for the girl plus 2 for the boy,
    // 4.5, which rounds to 4. Row three is 2.5 + 1 + 2 = 5.5, rounded to 6 and then capped at 3.
    // Row four is 3 + 1.2 + 1 + 2 = 7.2, rounded to 7 and held at 5.
    const Case cases[] = {
        {"first rating ever, whatever the outfit", 0, {}, {}, 10, 5, 1, 1, true},
        {"4.5 rounds to 4",
         1,
         {Up("Top_1(Clone)", 1.5f), Mid("Skirt_1(Clone)", 1), Low("Shoes_1(Clone)", 0)},
         boyFull,
         4,
         4,
         0,
         0,
         false},
        {"5.5 rounds to 6, capped at 3 without the girl's top",
         1,
         {Mid("Skirt_1(Clone)", 2.5f), Low("Shoes_1(Clone)", 1)},
         boyFull,
         3,
         3,
         0,
         1,
         false},
        {"7.2 gives five stars and a badge",
         1,
         {Up("Top_1(Clone)", 3), Mid("Skirt_1(Clone)", 1.2f), Low("Shoes_1(Clone)", 1)},
         {Up("Top_2(Clone)", 1), Mid("Pants_2(Clone)", 1), Low("Shoes_2(Clone)", 0)},
         5,
         5,
         1,
         0,
         true},
        {"nothing worn still shows one star", 1, {}, {}, 0, 1, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiping the store drops the badges, the city counter and First_L of the row before. It
        // also drops current_save, which therefore has to be set again before rating.
        store->DeleteAll();
        Prefs::current_save.Set(3);
        store->SetInt("First_L", c.firstRatingDone);
        portraits->asked.clear();
        // Closing hides the previous row's stars and badges and ends its reveal; without it they
        // would be counted in this row.
        rate->ClosePanel();
        Dress(c.girl, c.boy);
        rate->BtnRate();
        // The score and the two objects below are ready as soon as BtnRate returns; only the stars
        // and badges need frames.
        EXPECT_EQ(rate->rate, c.rate);
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_TRUE(end->ActiveSelf());
        Frames(60); // a second: both rows are revealed
        EXPECT_EQ(Shown(rate->stars), c.stars);
        EXPECT_EQ(Shown(rate->stars_r), 5);
        EXPECT_EQ(Badges(), c.badgesAdded);
        // A missing key reads as 1 here, so an expected 0 must have been written by the rating,
        // while a 1 may be the untouched default.
        EXPECT_EQ(PlayerPrefs::GetInt("break_city_", 1), c.breakCity);
        EXPECT_EQ(Shown(rate->achives), 0) << "the badge waits two seconds";
        // 60 + 61 = 121 frames, one more than the two seconds the badge waits.
        Frames(61);
        EXPECT_EQ(Shown(rate->achives), c.badgeShown ? 1 : 0);
        if (c.badgeShown) {
            // Together with the count of one above, this pins down which badge shows: the one at
            // the index of the new count, so achives[1] after the first.
            EXPECT_TRUE(rate->achives[static_cast<size_t>(c.badgesAdded)]->ActiveSelf());
        }
        EXPECT_EQ(PlayerPrefs::GetInt("First_L"), 1);
        EXPECT_EQ(portraits->asked, std::vector<int>{3}) << "the couple's picture is taken again";
    }
}

TEST_F(RatePanel, FiveStarsStopCountingCityVisitsOnceThePanelsBadgesAreAllEarned) {
    store->SetInt("First_L", 1);
    store->SetInt("save_achive_3", 2); // one short of the panel's three badges
    // The same outfit as the 7.2 row above, so this is a five-star rating without the help of
    // First_L.
    Dress({Up("Top_1(Clone)", 3), Mid("Skirt_1(Clone)", 1.2f), Low("Shoes_1(Clone)", 1)},
          {Up("Top_2(Clone)", 1), Mid("Pants_2(Clone)", 1), Low("Shoes_2(Clone)", 0)});
    rate->BtnRate();
    EXPECT_EQ(Badges(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("break_city_", 1), 1) << "the count reached the number of badges first";
    // Longer than the two seconds a badge waits, so finding none does not just mean looking too
    // early.
    Frames(130);
    EXPECT_EQ(Shown(rate->achives), 0) << "badge 3 is past the panel's list";
}

TEST_F(RatePanel, TheOutfitAndTheRatedClothesAreStoredForTheCoupleBeingDressed) {
    store->SetInt("First_L", 1);
    // These two items wait in tempSave; the rating writes them out as a count and one numbered key
    // each, then empties the list.
    Outfits().AddToSaved("Tops_girl_1/Top_1", 3);
    Outfits().AddToSaved("Tops_boy_1/Top_2", 3);
    // Three items worth 1 each give the score 3 that the log line shows. It enters amountrate
    // twice, which makes the 6 checked below.
    Dress({Up("Top_1(Clone)", 1), Mid("Skirt_1(Clone)", 1)}, {Up("Top_2(Clone)", 1)});
    enginetest::LogCapture log;
    rate->BtnRate();
    EXPECT_EQ(PlayerPrefs::GetInt("alst_EquippedItemsList_couple3_cnt"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("alst_EquippedItemsList_couple3_0"), "Tops_girl_1/Top_1");
    EXPECT_TRUE(Outfits().tempSave.empty());
    // Every name is followed by a slash, the last one too.
    EXPECT_EQ(PlayerPrefs::GetString("GirlItems3"), "Top_1(Clone)/Skirt_1(Clone)/");
    EXPECT_EQ(PlayerPrefs::GetString("ManItems3"), "Top_2(Clone)/");
    // Rated once and counted again when the clothes are stored.
    EXPECT_FLOAT_EQ(Prefs::amountrate.Get(), 6);
    EXPECT_TRUE(log.HasInfo("RATE = 3"));
    EXPECT_TRUE(log.HasInfo("In Rate current_couple_id 3"));
}

TEST_F(RatePanel, EachStarSoundsAsItShowsUnlessTheSoundIsOff) {
    // The sound-on pass comes first and leaves the volume at 0.4, so the second pass also proves
    // that the volume is brought down to 0.
    for (const int muz : {1, 0}) {
        SCOPED_TRACE(muz);
        // BtnRate leaves First_L at 1, so it is put back to 0 for each pass; a first rating
        // ensures a fifth star to listen to without dressing the dolls.
        store->SetInt("First_L", 0);
        store->SetInt("muz", muz);
        rate->ClosePanel();
        rate->BtnRate();
        auto* first = rate->stars[0]->GetComponent<AudioSource>();
        auto* last = rate->stars[4]->GetComponent<AudioSource>();
        Frames(6); // 0.1 s: the first star
        EXPECT_TRUE(rate->stars[0]->ActiveSelf());
        EXPECT_FALSE(rate->stars[1]->ActiveSelf());
        EXPECT_EQ(first->IsPlaying(), muz == 1);
        EXPECT_FLOAT_EQ(first->volume, muz == 1 ? 0.4f : 0.f);
        // 36 frames, 0.6 s after the press, the fifth star is out and its chime has not ended yet.
        Frames(30);
        EXPECT_TRUE(rate->stars[4]->ActiveSelf());
        EXPECT_EQ(last->IsPlaying(), muz == 1);
    }
}

TEST_F(RatePanel, ClosingHidesStarsAndBadgesAndStopsTheReveal) {
    rate->BtnRate(); // the first rating: five stars and a badge to come
    // A third of a second in, the reveal has begun and the badge is still to come, so both have to
    // be stopped.
    Frames(20);
    rate->ClosePanel();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(end->ActiveSelf());
    EXPECT_EQ(rate->count, 0);
    // 2.5 s would be enough for the remaining stars and the badge to appear if the reveal were
    // still running.
    Frames(150);
    EXPECT_EQ(Shown(rate->stars) + Shown(rate->stars_r) + Shown(rate->achives), 0);
}

// Badges on the cards.
class CardBadges : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Platform p;
        p.store = std::make_unique<MemoryKeyValueStore>();
        StartEngine(std::move(p));
    }
    // The badge list and the id are filled in after the component is added, so a test has to make
    // the card redraw before looking at it.
    ShowAchiveOnPodium* Card(int coupleId, int badges) {
        Object* card = Object::Create("Card" + std::to_string(coupleId));
        auto* show = card->AddComponent<ShowAchiveOnPodium>();
        for (int i = 0; i < badges; ++i) show->achives.push_back(Object::Create("Achive" + std::to_string(i), card));
        show->couple_id = coupleId;
        return show;
    }
    // Gives the indices of the visible badges in rising order, so one comparison checks both how
    // many show and which.
    static std::vector<int> Visible(const ShowAchiveOnPodium& card) {
        std::vector<int> out;
        for (size_t i = 0; i < card.achives.size(); ++i)
            if (card.achives[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
};

TEST_F(CardBadges, OfBadgesNineToElevenOnlyTheHighestEarnedShows) {
    const std::vector<int> upTo8 = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int count;
        std::vector<int> visible;
    };
    auto with = [&](std::initializer_list<int> more) {
        auto v = upTo8;
        v.insert(v.end(), more);
        return v;
    };
    // Badges 0 to 8 add up, and above them one takes the place of another: a count of 10 shows
    // badge 9, 11 shows 10 instead and 12 shows 11 instead. A count of 40 is past the list and
    // shows the same as 12.
    const Case cases[] = {{12, with({11})}, {11, with({10})}, {10, with({9})},
                          {3, {0, 1, 2}},   {0, {}},          {40, with({11})}};
    ShowAchiveOnPodium* card = Card(5, 12);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        PlayerPrefs::SetInt("save_achive_5", c.count);
        // The card reads its count when it becomes active. As the counts fall from 12 to 0, each
        // redraw must also hide badges that the one before had shown.
        card->GetObject()->SetActive(false);
        card->GetObject()->SetActive(true); // shown again
        EXPECT_EQ(Visible(*card), c.visible);
    }
}

// The card list redraws every card's badges from a control bound to it.
TEST_F(CardBadges, RedrawingAllCardsShowsEachCouplesCountByItsId) {
    assets.Write("scenes/Badges.json", R"({"objects": [
      {"name": "Podiums", "components": [{"type": "PodiumManager"}]},
      {"name": "BtnBadges", "components": [{"type": "Button", "onClick": [
          {"target": "/Podiums", "component": "PodiumManager", "handler": "ShowAchivements"}]}]}]})");
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Badges")) << engineInstance->Scenes().LastError();
    PlayerPrefs::SetInt("save_achive_1", 2);
    PlayerPrefs::SetInt("save_achive_2", 5);
    ShowAchiveOnPodium* a = Card(1, 4);
    ShowAchiveOnPodium* b = Card(2, 4);
    // All badges start hidden, so those visible afterwards were shown by the button's handler.
    for (auto* card : {a, b})
        for (auto& badge : card->achives) badge->SetActive(false);
    World().Find("/BtnBadges")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(Visible(*a), (std::vector<int>{0, 1}));
    EXPECT_EQ(Visible(*b), (std::vector<int>{0, 1, 2, 3})) << "no more than the card has";
}

TEST_F(CardBadges, AShowAchivShowsItsBadgeHalfASecondAfterItStarts) {
    Object* holder = Object::Create("Holder");
    Object* badge = Object::Create("Badge", holder);
    badge->SetActive(false);
    holder->AddComponent<ShowAchiv>()->achive = badge;
    // 29 frames are 0.483 s and 32 are 0.533 s, which brackets the half second with a little room
    // for the frame in which the component starts.
    Frames(29);
    EXPECT_FALSE(badge->ActiveSelf());
    Frames(3);
    EXPECT_TRUE(badge->ActiveSelf());
}

} // namespace
