// The crowns-and-presents screen on the packaged "PersonalArea" scene.
#include "JuryFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/persistence/Keys.h"
#include "game/progress/UnLockPresents_Crown.h"

using namespace engine;
using namespace game;

namespace {

class PresentsScreen : public jurytest::PackagedScenes {
protected:
    // Opens the screen and runs one frame so it can start. Counts and the new-present flag must be
    // stored before this call.
    UnLockPresents_Crown& Open() {
        Load("PersonalArea");
        Frames(1);
        auto* screen = World::Current()->Find("/Canvas")->GetComponent<UnLockPresents_Crown>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    static bool Shown(const Ref<Image>& img) { return img->GetObject()->ActiveSelf(); }
};

// The two counts are used differently: two crowns show indices 0 and 1, while two presents show
// indices 0 to 2, the last being the one that can replay.
TEST_F(PresentsScreen, ShowsTheCrownsWonAndPresentsUpToTheCountAndReplaysTheNewOne) {
    PlayerPrefs::SetInt(keys::crowns, 2);
    PlayerPrefs::SetInt(keys::presents, 2);
    PlayerPrefs::SetInt(keys::newpresent, 1);
    UnLockPresents_Crown& screen = Open();
    ASSERT_EQ(screen.presents.size(), 5u);
    for (size_t i = 0; i < screen.crowns.size(); ++i) EXPECT_EQ(Shown(screen.crowns[i]), i < 2) << i;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Shown(screen.presents[i]), i <= 2) << i;
        // Child 0 of a present stays inactive until its replay, so it serves as the sign that a
        // replay ran.
        EXPECT_FALSE(screen.presents[i]->GetObject()->Child(0)->ActiveSelf()) << i;
    }
    Object* present = screen.presents[2]->GetObject();
    EXPECT_FALSE(present->GetComponent<Animator>()->Enabled());
    // 1.9 and then 0.2 seconds bracket the two-second delay. The flag is cleared with the replay,
    // not on opening.
    Seconds(1.9f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::newpresent), 1);
    Seconds(0.2f);
    EXPECT_TRUE(present->ActiveSelf());
    EXPECT_TRUE(present->Child(0)->ActiveSelf());
    EXPECT_TRUE(present->GetComponent<Animator>()->Enabled());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::newpresent), 0);
    EXPECT_FALSE(screen.presents[1]->GetObject()->Child(0)->ActiveSelf()) << "only the new present replays";
}

// Seven presents against five images puts the index to replay past the end, so no present is
// replayed and the flag stays set.
TEST_F(PresentsScreen, WithAsManyPresentsAsImagesAllShowAndNoneReplays) {
    PlayerPrefs::SetInt(keys::presents, 7);
    PlayerPrefs::SetInt(keys::newpresent, 1);
    UnLockPresents_Crown& screen = Open();
    for (const auto& p : screen.presents) EXPECT_TRUE(Shown(p));
    // Waits past the two-second delay, so a replay would have shown by now.
    Seconds(2.5f);
    for (const auto& p : screen.presents) EXPECT_FALSE(p->GetObject()->Child(0)->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::newpresent), 1);
}

TEST_F(PresentsScreen, TheHomeButtonGoesBackToTheDressUpScreen) {
    UnLockPresents_Crown& screen = Open();
    screen.BtnHome();
    // The new scene is active only after frames have run.
    Frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GameDressUp");
}

} // namespace
