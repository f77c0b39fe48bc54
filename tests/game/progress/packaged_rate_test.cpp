// The packaged rating panel and capture camera over the packaged dress-up screen: the first rating
// of a new couple, and the scene wiring of the rate button.
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/DollImgLoading.h"
#include "game/progress/Rate.h"
#include "game/support/GameEngine.h"
#include "services/container/ScreenHub.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace game;

namespace {
// The composed game over the packaged assets on a small phone screen, with a store in memory.
std::unique_ptr<Engine> PhoneEngine(const std::string& data, const std::string& overlay = {}) {
    Platform p = enginetest::HeadlessPlatform(270, 480);
    // A platform without a renderer yields null, which each test's ASSERT_TRUE(engine) turns into
    // a failure before a scene is loaded.
    if (!p.render) return nullptr;
    // The store starts empty for each engine, so First_L is unset and the first BtnRate of a test
    // counts as the first rating ever: five stars whatever the couple wears.
    p.store = std::make_unique<MemoryKeyValueStore>();
    return gametest::ComposedGameEngine(std::move(p), data, overlay);
}
} // namespace

TEST(PackagedRatePanel, TheFirstRatingOfANewCoupleGivesFiveStarsABadgeAndANewPicture) {
    Log::SetConsole(false);
    enginetest::TempDir data;
    auto engine = PhoneEngine(data.Path());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    Object* rateRoot = Instantiate(*engine->GetResources().LoadTemplate("progress/RatePanel"));
    Instantiate(*engine->GetResources().LoadTemplate("portraits/DollCapture"));
    Rate* rate = rateRoot->GetComponent<Rate>();
    ASSERT_NE(rate, nullptr);
    std::vector<std::string> problems;
    // Each problem found becomes a failure of its own that does not stop the test, so one run
    // lists all the unbound parts of the packaged panel.
    ValidateComponent(*rate, problems);
    for (const auto& problem : problems) ADD_FAILURE() << problem;
    for (auto& star : rate->stars)
        EXPECT_TRUE(star->GetComponent<AudioSource>() && star->GetComponent<AudioSource>()->clip);

    GameDressUp* gd = GameDressUp::Instance();
    ASSERT_NE(gd, nullptr);
    gd->BtnPlayFirstCouple();
    for (int i = 0; i < 3; ++i) engine->Step(1.f / 60);
    // Pictures may still be on their way after the three frames, so the captures are finished
    // before the file is looked for.
    engine->GetRenderer().FinishCaptures();
    const std::string file = DollImgLoading::CreateCoupleImagePath(gd->current_couple_id());
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file is aged by an hour so that a second picture gets a clearly later time, even where
    // the file system keeps times coarsely and both pictures fall within the same tick.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The time is read back rather than reused from the line above, because the file system may
    // round what it stores.
    const auto before = std::filesystem::last_write_time(file);

    // The stored current_save names the couple on screen before the rating, so that the badge
    // count checked below under that couple's id is the one the rating raises.
    PlayerPrefs::SetInt("current_save", gd->current_couple_id());
    rate->BtnRate();
    // 150 frames of 1/60 s make 2.5 s, enough for the star reveal and for the badge, which waits
    // two seconds.
    for (int i = 0; i < 150; ++i) engine->Step(1.f / 60);
    engine->GetRenderer().FinishCaptures();
    // Setting this variable to a path keeps a picture of the rated screen for looking at; no
    // expectation depends on it.
    if (const char* keep = std::getenv("BV_KEEP_RATE_SCREEN")) {
        std::string error;
        engine->Facilities().images->SavePng(engine->GetRenderer().CaptureScreen(), keep, error);
    }
    EXPECT_EQ(rate->number_star, 5);
    EXPECT_EQ(PlayerPrefs::GetInt("save_achive_" + std::to_string(gd->current_couple_id())), 1);
    // The badge shown sits at the index of the new count: an empty store goes from 0 to 1, so it
    // is achives[1] and not achives[0].
    EXPECT_TRUE(rate->achives[1]->ActiveSelf());
    EXPECT_TRUE(rate->btnEndRate->ActiveSelf());
    EXPECT_GT(std::filesystem::last_write_time(file), before) << "the picture is taken again after the rating";

    // The engine goes while its data folder still exists. The raw pointers rateRoot, rate and gd
    // are invalid from here on.
    engine.reset();
}

// The wiring the dress-up scene gets: the two template lines and the rate button's binding.
TEST(PackagedRatePanel, TheRateButtonOfTheScreenOpensThePanel) {
    Log::SetConsole(false);
    enginetest::TempDir data, overlay;
    auto scene = nlohmann::json::parse(*Resources(BV_ASSET_DIR).LoadText("scenes/GameDressUp.json"));
    // The packaged scene holds both templates; an older one without them gets them here.
    for (const char* t : {"progress/RatePanel", "portraits/DollCapture"}) {
        bool present = false;
        for (auto& o : scene["objects"]) present = present || o.value("template", "") == t;
        // A template is added only when the scene lacks it, since a second copy would give the
        // scene two rating panels or two capture cameras.
        if (!present) scene["objects"].push_back({{"template", t}});
    }
    bool bound = false;
    // A std::function rather than a plain lambda, because it calls itself by name to reach buttons
    // at any depth of children.
    std::function<void(nlohmann::json&)> bind = [&](nlohmann::json& o) {
        if (o.value("name", "") == "BtnRate")
            for (auto& c : o["components"])
                if (c["type"] == "Button") {
                    // The outer braces make an array with one binding object. It replaces whatever
                    // the button was bound to, so a press reaches the panel's handler once.
                    c["onClick"] = {{{"target", "/Rate"}, {"component", "Rate"}, {"handler", "BtnRate"}}};
                    bound = true;
                }
        if (o.contains("children"))
            for (auto& child : o["children"]) bind(child);
    };
    for (auto& o : scene["objects"]) bind(o);
    // Stops here if the scene has no BtnRate with a Button component; otherwise the test would go
    // on without the binding it is about.
    ASSERT_TRUE(bound);
    overlay.Write("scenes/GameDressUp.json", scene.dump());

    auto engine = PhoneEngine(data.Path(), overlay.Path());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    ASSERT_NE(gametest::Game<services::ScreenHub>().Find<ICouplePortrait>(), nullptr)
        << "the capture camera joined the screens";
    GameDressUp::Instance()->BtnPlayFirstCouple();
    for (int i = 0; i < 3; ++i) engine->Step(1.f / 60);
    Object* button = engine->GetWorld().Find("/Canvas/TopBar/BtnRate");
    ASSERT_NE(button, nullptr);
    // Invoking the event directly tests the binding alone, without a pointer or the button's place
    // on the screen.
    button->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(Rate::Instance()->panel_RATE->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("First_L"), 1);

    engine.reset();
}

// Going back to the couples takes the end of the rating away with the couple.
TEST(PackagedRatePanel, LeavingTheCoupleHidesTheEndButtonThePanelAndItsBackButton) {
    Log::SetConsole(false);
    enginetest::TempDir data;
    auto engine = PhoneEngine(data.Path());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    GameDressUp* gd = GameDressUp::Instance();
    Rate* rate = Rate::Instance();
    ASSERT_TRUE(gd && rate);
    // The packaged panel has no back button of its own; one stands in for a panel that has.
    Object* back = Object::Create("ButtonBack", rate->GetObject());
    rate->ButtonBack = back;
    gd->BtnPlayFirstCouple();
    for (int i = 0; i < 3; ++i) engine->Step(1.f / 60);
    rate->BtnRate();
    // Ten frames are about 0.17 s, so the couple is left while the rating is still running and its
    // badge is yet to come.
    for (int i = 0; i < 10; ++i) engine->Step(1.f / 60);
    // These three must be on before the exit, or the checks after it would pass for objects that
    // were never shown.
    ASSERT_TRUE(rate->btnEndRate->ActiveSelf());
    ASSERT_TRUE(rate->PanetlRATE->ActiveSelf());
    ASSERT_TRUE(back->ActiveSelf());

    gd->ExitToMenu();
    EXPECT_FALSE(rate->btnEndRate->ActiveSelf());
    EXPECT_FALSE(rate->PanetlRATE->ActiveSelf());
    EXPECT_FALSE(back->ActiveSelf());
    engine->GetRenderer().FinishCaptures();
    engine.reset();
}
