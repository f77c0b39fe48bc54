// The jury show on the packaged "Podium" scene: the split of the score among the jurors, the show's
// animation from the start button to the ending, the counters, the end buttons and the start.
#include "JuryFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/cities/AirMapManager.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/jury/RaitingManager.h"
#include "game/persistence/Keys.h"

#include <cmath>
#include <numeric>

using namespace engine;
using namespace game;

namespace {

// Drives the show through its public members and simulated time. Scores and other stored keys must
// be set before Show, because the scene reads them as it starts.
class JuryShow : public jurytest::PackagedScenes {
protected:
    RaitingManager& Show(int score) {
        PlayerPrefs::SetInt(keys::amountrate, score);
        Load("Podium");
        Frames(1);
        RaitingManager* show = RaitingManager::Instance();
        // Replaces the ad service once the show exists, so the interstitials its buttons ask for
        // are counted in the fixture.
        EXPECT_NE(show, nullptr);
        show->_adsService = &ads;
        return *show;
    }
    // From the start button to the end of the juror animation and the ending.
    void RunJury(RaitingManager& show) {
        // The start button appears after four seconds; pressing it earlier would skip the state a
        // player sees.
        Seconds(4.1f);
        ASSERT_TRUE(show.btn_GO_rate->ActiveSelf());
        show.BtnGO_Rate(show.btn_GO_rate.Get());
        // Covers all four jurors and the ending; the fifteen-star test walks the same span as 0.5
        // + 1.5 + 8.6 seconds.
        Seconds(10.6f);
    }
    // Counts objects whose own active flag is set; an empty reference counts as inactive.
    static int Active(const std::vector<Ref<Object>>& objects) {
        int n = 0;
        for (const auto& o : objects) n += o && o->ActiveSelf() ? 1 : 0;
        return n;
    }
    static Vec2 Centre(Object& o) {
        const RectF r = o.GetComponent<RectTransform>()->CanvasRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

// Four jurors of one to five stars can only add up to 4 to 20, so amounts outside that range are
// clamped: -7 and 0 give 4, 25 gives 20.
TEST_F(JuryShow, TheScoreIsSplitAmongFourJurorsOfOneToFiveStars) {
    RaitingManager& show = Show(4);
    const struct {
        int amount;
        int total;
    } cases[] = {{0, 4}, {3, 4}, {4, 4}, {9, 9}, {15, 15}, {18, 18}, {20, 20}, {25, 20}, {-7, 4}};
    for (const auto& c : cases)
        for (int round = 0; round < 20; ++round) {
            show.RateMaker(c.amount);
            ASSERT_EQ(show.raitings_jury.size(), 4u);
            EXPECT_EQ(std::accumulate(show.raitings_jury.begin(), show.raitings_jury.end(), 0), c.total) << c.amount;
            for (int stars : show.raitings_jury) {
                EXPECT_GE(stars, 1);
                EXPECT_LE(stars, 5);
            }
        }
}

// A float score is truncated, not rounded: 16.7 reads as 16. A missing key reads as 0, which
// RateMaker then lifts to the minimum of 4.
TEST_F(JuryShow, TheStoredScoreIsReadAsAWholeNumberOfEitherType) {
    PlayerPrefs::SetFloat(keys::amountrate, 16.7f);
    EXPECT_EQ(RaitingManager::StoredScore(), 16);
    PlayerPrefs::SetInt(keys::amountrate, 4);
    EXPECT_EQ(RaitingManager::StoredScore(), 4);
    PlayerPrefs::DeleteKey(keys::amountrate);
    EXPECT_EQ(RaitingManager::StoredScore(), 0);
}

TEST_F(JuryShow, TheStartShowsTheCityTheStartButtonAfterFourSecondsAndFollowsTheSoundSwitch) {
    // City and sound switch are set before Show because the show applies both while starting.
    AirMapManager::index_city() = 3;
    PlayerPrefs::SetInt(keys::muz, 0);
    RaitingManager& show = Show(9);
    for (size_t i = 0; i < show.cities.size(); ++i) EXPECT_EQ(show.cities[i]->ActiveSelf(), i == 3) << i;
    EXPECT_EQ(std::accumulate(show.raitings_jury.begin(), show.raitings_jury.end(), 0), 9);
    for (AudioSource* s : show.GetObject()->GetComponentsInChildren<AudioSource>(true)) EXPECT_EQ(s->volume, 0);
    // 3.9 and then 0.2 seconds bracket the four-second delay from both sides.
    Seconds(3.9f);
    EXPECT_FALSE(show.btn_GO_rate->ActiveSelf());
    Seconds(0.2f);
    EXPECT_TRUE(show.btn_GO_rate->ActiveSelf());
}

TEST_F(JuryShow, FifteenStarsEarnACrownAndTheDiademMessageButNoPresent) {
    RaitingManager& show = Show(15);
    Seconds(4.1f);
    show.BtnGO_Rate(show.btn_GO_rate.Get());
    EXPECT_FALSE(show.btn_GO_rate->ActiveSelf());
    // The first juror's stars appear and fly to the diadem's first slots.
    Seconds(0.5f);
    // The split is not fixed, so the expected star count comes from the juror's own rating.
    const int first = show.raitings_jury[0];
    EXPECT_EQ(show.cont, 1);
    EXPECT_EQ(Active(show.stars), first);
    Seconds(1.5f);
    EXPECT_TRUE(show.fly_stars);
    // The emoji is picked by rating, counted from zero: three stars activate child 2.
    EXPECT_TRUE(show.avas[0]->Child(static_cast<size_t>(first - 1))->ActiveSelf()) << "the juror's emoji";
    const Vec2 star = Centre(*show.stars[0]), slot = Centre(*show.starsOnDiadem[0]);
    EXPECT_NEAR(star.x, slot.x, 1);
    EXPECT_NEAR(star.y, slot.y, 1);
    Seconds(8.6f);
    EXPECT_EQ(show.cont, 4) << "the juror animation ends after the fourth juror";
    EXPECT_EQ(show.contStarsOnDiadem, 15);
    EXPECT_EQ(Active(show.stars), 0);
    EXPECT_EQ(Active(show.starsOnDiadem), 15);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::crowns), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::presents), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::newpresent));
    EXPECT_TRUE(show.diademMessage->ActiveSelf());
    EXPECT_TRUE(show.panelUI->ActiveSelf());
    // Longer than the 6.4 seconds the gentleman's part takes in the eighteen-star test, so its
    // absence here means it does not come, not that it is late.
    Seconds(7);
    EXPECT_EQ(Active(show.starsOnCavaler), 0);
    EXPECT_FALSE(show.cabalerosDialog->ActiveSelf());
}

TEST_F(JuryShow, EighteenStarsEarnACrownAPresentAndThreeStarsForAGentleman) {
    // Starting from one crown shows that the win adds to the stored count, and makes the crown at
    // index 2 the one to expect.
    PlayerPrefs::SetInt(keys::crowns, 1);
    RaitingManager& show = Show(18);
    RunJury(show);
    EXPECT_EQ(show.contStarsOnDiadem, 18);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::crowns), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::presents), 1);
    // This flag is what the presents screen reads to replay the new present.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::newpresent), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::new_item_unlock), 1);
    EXPECT_FALSE(show.panelUI->ActiveSelf());
    EXPECT_FALSE(show.diademMessage->ActiveSelf());
    Seconds(1.1f); // the crown of the second crown count
    auto* diadem = show.GetObject()->GetComponent<CheckDiadem>();
    ASSERT_NE(diadem, nullptr);
    EXPECT_TRUE(diadem->diadems[2]->GetObject()->ActiveSelf());
    Seconds(3.7f); // the gentleman's stars, a quarter second apart
    // Eighteen stars send three to the gentleman, where fifteen send none.
    EXPECT_EQ(Active(show.starsOnCavaler), 3);
    EXPECT_FALSE(show.cabalerosDialog->ActiveSelf());
    Seconds(1.6f);
    EXPECT_TRUE(show.cabalerosDialog->ActiveSelf()) << "shown when the third star's path ends";
    EXPECT_EQ(Active(show.cabaleros), 1);
}

TEST_F(JuryShow, TheShowNeverReadsBeyondTheFourthJuror) {
    // A score of 20 leaves one possible split, five stars from each juror, so the final count is
    // exact. The fifth and sixth calls must change nothing.
    RaitingManager& show = Show(20);
    for (int i = 0; i < 6; ++i) show.Raiting();
    EXPECT_EQ(show.cont, 4);
    EXPECT_EQ(show.contStarsOnDiadem, 20);
}

// Each pass loads the show afresh, since a press leaves its scene. Only the way back to the
// dress-up screen shows an interstitial.
TEST_F(JuryShow, EveryEndButtonAsksForBonusItemsAndResetsTheScore) {
    const struct {
        void (RaitingManager::*press)();
        const char* scene;
        int interstitials;
    } cases[] = {{&RaitingManager::BtnBackInDollSelection, "GameDressUp", 1},
                 {&RaitingManager::BtnGoPersonalArea_Diadem, "PersonalArea", 0},
                 {&RaitingManager::BtnGoPersonalArea_Cabaleros, "PersonalArea", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The store and the ad counter outlive a pass, so both are cleared to keep one button's
        // result from satisfying the next.
        PlayerPrefs::DeleteKey(keys::new_item_unlock);
        ads.interstitials = 0;
        RaitingManager& show = Show(12);
        (show.*c.press)();
        // Lets the scene change happen; the checks below avoid show, which belongs to the scene
        // being left.
        Frames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        // The score returns to 4, the lowest total; the default of -1 tells a missing key from a
        // reset one.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::amountrate, -1), 4);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::new_item_unlock), 1);
        EXPECT_EQ(ads.interstitials, c.interstitials);
    }
}

} // namespace
