// The preloader's tutorial decision: the tutorial the container holds starts on a first run only.
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "services/container/Container.h"
#include "shell/flow/ITutorialStart.h"
#include "shell/flow/Preloader.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class CountingTutorial : public app::ITutorialStart {
public:
    // Counts inside the coroutine body and finishes at once, so nothing that waits for the
    // tutorial is held up.
    engine::Routine StartTutorial() override {
        ++started;
        co_return;
    }
    int started = 0;
};

class PreloaderTest : public enginetest::EngineTest {
protected:
    // Loads a screen holding the preloader, with the tutorial bound or not; the store seeded first.
    void Open(bool withTutorial, int firstLaunch, int tutorComplete) {
        assets.Write("scenes/Start.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
            {"name": "Preloader", "components": [{"type": "Preloader", "fill": "/Canvas/Fill"}]}]})");
        assets.Write("scenes/GameDressUp.json", R"({"objects": []})");
        engine::Platform p;
        auto s = std::make_unique<engine::MemoryKeyValueStore>();
        // Both keys are stored before the engine starts and the scene loads, so the preloader
        // finds them when it decides.
        s->SetInt("FirstLaunch", firstLaunch);
        s->SetInt("Tutor_Complete", tutorComplete);
        p.store = std::move(s);
        StartEngine(std::move(p));
        auto made = std::make_unique<services::Container>();
        // Bound by its concrete type and exposed through the interface: the preloader asks for the
        // interface, while Started() resolves the counter itself.
        if (withTutorial) made->Bind<CountingTutorial>().As<app::ITutorialStart>();
        container = &services::Container::SetApplication(World(), std::move(made));
        // The container is built before the scene loads, so the tutorial can already be resolved
        // when the preloader runs.
        container->Build();
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("Start")) << engineInstance->Scenes().LastError();
        Frames(2);
    }
    int Started() {
        // Without the binding this gives null, which is reported as no start.
        auto* t = container->TryResolve<CountingTutorial>();
        return t ? t->started : 0;
    }
    services::Container* container = nullptr;
};

} // namespace

TEST_F(PreloaderTest, StartsTheTutorialOfTheBuildOnAFirstRunOnly) {
    struct Case {
        const char* what;
        bool tutorial;
        int firstLaunch, tutorComplete;
        int started;
        int tutorAfter;
    };
    // The tutorial starts only when both keys are 0. In the third row FirstLaunch is 1 and
    // Tutor_Complete 0: nothing starts, and Tutor_Complete becomes 1. Starting the tutorial does
    // not mark it complete, so the first row keeps 0.
    const Case cases[] = {
        {"first run", true, 0, 0, 1, 0},
        {"tutorial done", true, 0, 1, 0, 1},
        {"a couple was started before: done", true, 1, 0, 0, 1},
        {"no tutorial in the build", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.tutorial, c.firstLaunch, c.tutorComplete);
        EXPECT_EQ(Started(), c.started);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Tutor_Complete"), c.tutorAfter);
        // Drops the engine so the next row gets its own store and container. The container pointer
        // is stale until Open() runs again.
        engineInstance.reset();
    }
}
