// Two engines in one process: each is composed on its own, so neither sees the other's container,
// catalogue, dress-up context, outfit store or screens, and the older one is itself again once the
// newer one is gone.
#include "ads/core/RemotePriorityAndDisabling.h"
#include "app/composition/Composition.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/render/Renderer.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/RestoringDollState.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/DynamicUnloader.h"
#include "services/container/Container.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace services;

namespace {

// Owns only the engine. The raw pointers refer to objects resolved from that engine's container
// and must not be followed once the engine is reset.
struct Composed {
    std::unique_ptr<engine::Engine> engine;
    Container* container = nullptr;
    game::Catalogue* catalogue = nullptr;
    game::DressUpContext* context = nullptr;
    game::RestoringDollState* outfits = nullptr;
    ScreenHub* screens = nullptr;
    app::Localization* l10n = nullptr;
    ads::RemotePriorityAndDisabling* priority = nullptr;
};

// Composes a new engine and collects its services. Container::Application() names the current
// engine's container, so it is read straight after composing, before another engine can take over.
Composed Compose(const std::string& dataFolder) {
    Composed c;
    engine::Platform p = enginetest::HeadlessPlatform(270, 480);
    // A separate in-memory store per engine, so no key-value data can pass between the two that
    // way.
    p.store = std::make_unique<engine::MemoryKeyValueStore>();
    c.engine = enginetest::PackagedGameEngine(std::move(p), dataFolder);
    std::string error;
    EXPECT_TRUE(ComposeApplication(*c.engine, error)) << error;
    c.container = Container::Application();
    // Without a container the remaining pointers stay null; the test asserts on this one before
    // using the others.
    if (!c.container) return c;
    c.catalogue = &c.container->Resolve<game::Catalogue>();
    c.context = &c.container->Resolve<game::DressUpContext>();
    c.outfits = &c.container->Resolve<game::RestoringDollState>();
    c.screens = &c.container->Resolve<ScreenHub>();
    c.l10n = &c.container->Resolve<app::Localization>();
    c.priority = &c.container->Resolve<ads::RemotePriorityAndDisabling>();
    return c;
}

} // namespace

// Marks engine A with unusual values, composes B beside it and looks for leaks, then destroys B
// and checks that A still holds its marks. The data folders are declared first and so outlive both
// engines, and on an early exit B is destroyed before A.
TEST(TwoEngines, DoNotShareTheContainerTheGameServicesOrTheScreens) {
    engine::Log::SetConsole(false);
    enginetest::TempDir dataA, dataB;
    Composed a = Compose(dataA.Path());
    ASSERT_NE(a.container, nullptr);
    ASSERT_TRUE(a.engine->Scenes().LoadNow("GameDressUp")) << a.engine->Scenes().LastError();
    a.engine->Step(1.f / 60);
    game::GameDressUp* screenA = game::GameDressUp::Instance();
    ASSERT_NE(screenA, nullptr);
    // From here to the unload request, each line changes state that a fresh engine has otherwise.
    // Every one is checked on B below, so a shared object or static would show up as 4, a locked
    // item or "DollImage_4".
    screenA->set_current_couple_id(4);
    a.outfits->AddToSaved("Tops_girl_1/Top_1", 4);
    a.catalogue->FindItem(a.catalogue->ItemEntries().front().identity)->locking = true;
    game::CashImageDoll::saveFileName() = "DollImage_4";
    game::DynamicUnloader::ConfirmNeedUnload();

    // From this call the static accessors answer for B, while A is reached through its saved
    // pointers.
    Composed b = Compose(dataB.Path());
    ASSERT_NE(b.container, nullptr);
    // Both engines are alive here, so differing addresses prove separate objects rather than
    // reused memory.
    EXPECT_NE(b.container, a.container);
    EXPECT_NE(b.catalogue, a.catalogue);
    EXPECT_NE(b.context, a.context);
    EXPECT_NE(b.outfits, a.outfits);
    EXPECT_NE(b.screens, a.screens);
    EXPECT_NE(b.l10n, a.l10n);
    EXPECT_NE(b.priority, a.priority);
    EXPECT_EQ(&ads::RemotePriorityAndDisabling::Inst(), b.priority) << "the single access names the current engine's";
    EXPECT_EQ(&game::RestoringDollState::Inst(), b.outfits);
    // 9 is the couple a fresh context starts with; a context shared with A would give 4.
    EXPECT_EQ(b.context->current_couple_id, 9);
    EXPECT_TRUE(b.outfits->tempSave.empty());
    EXPECT_FALSE(b.catalogue->FindItem(b.catalogue->ItemEntries().front().identity)->locking)
        << "a template change of one engine's run is not the other's";
    EXPECT_EQ(game::GameDressUp::Instance(), nullptr) << "the newer engine has no dress-up screen yet";
    EXPECT_TRUE(game::CashImageDoll::saveFileName().empty()) << "the portrait holders' shared state is per engine";
    EXPECT_EQ(game::CashImageDoll::cashed(), nullptr);
    EXPECT_FALSE(game::DynamicUnloader::needUnload());

    ASSERT_TRUE(b.engine->Scenes().LoadNow("GameDressUp")) << b.engine->Scenes().LastError();
    b.engine->Step(1.f / 60);
    game::GameDressUp* screenB = game::GameDressUp::Instance();
    ASSERT_NE(screenB, nullptr);
    EXPECT_NE(screenB, screenA);
    // Instance() reaches only the current engine's screen, so each engine's own hub is asked to
    // show that both screens exist side by side.
    EXPECT_EQ(b.screens->Find<game::GameDressUp>(), screenB);
    EXPECT_EQ(a.screens->Find<game::GameDressUp>(), screenA);
    EXPECT_EQ(screenB->current_couple_id(), 9);
    EXPECT_EQ(a.context->current_couple_id, 4);
    ASSERT_FALSE(screenB->itemGroupsLists.empty());
    EXPECT_EQ(screenB->itemGroupsLists, b.catalogue->Lists()) << "the newer screen runs on its own catalogue";

    // Has to come before the reset, since the renderer is reached through the engine.
    b.engine->GetRenderer().FinishCaptures();
    b.engine.reset();
    EXPECT_EQ(Container::Application(), a.container) << "the older engine is current again, with its own";
    EXPECT_EQ(game::GameDressUp::Instance(), screenA);
    EXPECT_EQ(&game::RestoringDollState::Inst(), a.outfits);
    // The single entry is the top added for couple 4 before B existed.
    EXPECT_EQ(a.outfits->tempSave.size(), 1u);
    EXPECT_EQ(game::CashImageDoll::saveFileName(), "DollImage_4");
    a.engine->Step(1.f / 60);
    ASSERT_TRUE(a.engine->Scenes().LoadNow("GameDressUp")) << a.engine->Scenes().LastError();
    a.engine->Step(1.f / 60);
    // Loading the scene again puts the couple back from 4 to 9. The screen is fetched anew because
    // screenA belonged to the earlier load.
    EXPECT_EQ(game::GameDressUp::Instance()->current_couple_id(), 9);
    a.engine->GetRenderer().FinishCaptures();
}
