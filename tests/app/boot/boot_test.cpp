// The real game, headless, over the packaged assets: boot, the preloader and the hand-over.
#include "app/boot/DesktopBoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/KeyValueStore.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Fixture that gives each test its own data folder and overlay folder. Both outlive the engine,
// which is local to the test body.
class Boot : public ::testing::Test {
protected:
    // Builds the engine, seeds its store, then starts the game, in that order, so the first scene
    // already reads the seeded values. When creation fails, the expectation records the error and
    // null is returned, hence the ASSERT_TRUE in the callers.
    std::unique_ptr<engine::Engine> Start(std::function<void(engine::IKeyValueStore&)> seed = {},
                                          std::string overlay = {}) {
        engine::Log::SetConsole(false);
        app::BootOptions o;
        o.headless = true;
        o.audio = false;
        o.width = 540;
        o.height = 960;
        o.assetsRoot = BV_ASSET_DIR;
        o.dataFolder = data.Path();
        // The ad service's priority download goes to a closed loopback port, never outside.
        if (overlay.empty()) overlay = overlayDir.Path();
        // Done for a caller's overlay too, and before the engine is created.
        WriteLoopbackSettings(overlay);
        o.overlayRoot = overlay;
        std::string error;
        auto e = app::CreateDesktopEngine(o, error);
        EXPECT_TRUE(e) << error;
        if (e && seed) seed(*e->Facilities().store);
        if (e) app::StartGame(*e);
        return e;
    }
    // Steps at a fixed 1/60 s, rounded to the nearest whole frame: 4.8 s gives 288 steps and 0.4 s
    // gives 24.
    static void Seconds(engine::Engine& e, float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) e.Step(1.f / 60);
    }
    // Copies the packaged settings whole and replaces one key. The temporary output stream closes
    // at the end of its statement, so the file is complete on return.
    static void WriteLoopbackSettings(const std::string& dir) {
        std::ifstream in(std::string(BV_ASSET_DIR) + "/settings.json");
        nlohmann::json settings = nlohmann::json::parse(in);
        settings["remotePriorityBaseUrl"] = "http://127.0.0.1:9";
        std::ofstream(dir + "/settings.json") << settings.dump();
    }
    enginetest::TempDir data;
    enginetest::TempDir overlayDir;
};

TEST_F(Boot, PreloaderHandsOverToTheDressUpSceneAfterFiveSeconds) {
    auto e = Start();
    ASSERT_TRUE(e);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Start");
    Seconds(*e, 4.8f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Start")
        << "the bar takes five seconds however fast the load is";
    // Brings the total to 312 steps, so the two checks bracket the 300 steps of five seconds.
    Seconds(*e, 0.4f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GameDressUp");
    EXPECT_TRUE(e->Scenes().LastError().empty()) << e->Scenes().LastError();
}

TEST_F(Boot, EarlierCoupleStartMarksTheTutorialComplete) {
    struct Case {
        int firstLaunch;
        int tutorBefore;
        int tutorAfter;
    };
    // FirstLaunch 1 raises the flag from 0 to 1, FirstLaunch 0 leaves it at 0, and a flag already
    // at 1 stays.
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{0, 1, 1}}) {
        auto e = Start([&](engine::IKeyValueStore& s) {
            s.SetInt("FirstLaunch", c.firstLaunch);
            s.SetInt("Tutor_Complete", c.tutorBefore);
        });
        ASSERT_TRUE(e);
        Seconds(*e, 0.1f);
        EXPECT_EQ(e->Facilities().store->GetInt("Tutor_Complete"), c.tutorAfter) << "FirstLaunch " << c.firstLaunch;
        // The three runs share one data folder, so this engine goes before the next one opens it.
        e.reset();
    }
}

TEST_F(Boot, BackKeyQuitsFromAGameScreen) {
    auto e = Start();
    ASSERT_TRUE(e);
    Seconds(*e, 5.5f);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "GameDressUp");
    engine::RawEvent k;
    k.type = engine::RawEvent::Type::KeyDown;
    k.key = engine::KeyCode::Escape;
    engine::Input::Inject(k);
    e->Step(1.f / 60);
    EXPECT_TRUE(e->QuitRequested());
}

TEST_F(Boot, BrokenFirstSceneShowsTheErrorScreenInsteadOfCrashing) {
    enginetest::TempDir overlay;
    overlay.Write("scenes/Start.json", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
    // Capturing starts before Start() because the broken scene is loaded, and its error logged,
    // inside that call.
    enginetest::LogCapture log;
    auto e = Start({}, overlay.Path());
    ASSERT_TRUE(e);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Error");
    EXPECT_TRUE(log.HasError("scenes/Start.json: /objects/0/components/0: unknown component type 'Nope'"));
    Seconds(*e, 0.2f); // the error screen draws and runs
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Error");
}

} // namespace
