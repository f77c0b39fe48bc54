#include "app/composition/GameComposition.h"

#include "ads/core/IAdsService.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Device.h"
#include "game/cities/AirMapManager.h"
#include "game/cities/CityPanel.h"
#include "game/couples/DollSelection.h"
#include "game/couples/ICityChoice.h"
#include "game/couples/OpenDoll.h"
#include "game/couples/PodiumManager.h"
#include "game/couples/TermText.h"
#include "game/dressup/CamSize.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/DollScreenLink.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICityLocks.h"
#include "game/dressup/ICoupleChoice.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/dressup/IRatingPanel.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/Doll.h"
#include "game/items/DressUpContext.h"
#include "game/jury/RaitingManager.h"
#include "game/persistence/RestoringDollState.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/CouplePictureRemaker.h"
#include "game/portraits/DollImgLoading.h"
#include "game/portraits/ICoupleCards.h"
#include "game/progress/LoadingReward.h"
#include "game/progress/Locking.h"
#include "game/progress/Rate.h"
#include "game/tutorial/TutorBrain.h"
#include "services/container/Container.h"
#include "services/container/ScreenHub.h"
#include "services/storelinks/BtnMoreGames.h"
#include "services/storelinks/BtnRate.h"
#include "shell/flow/ITutorialStart.h"
#include "shell/flow/Preloader.h"
#include "shell/flow/SceneFlow.h"
#include "shell/localisation/IndependentTranslationForInstall.h"
#include "shell/localisation/Localization.h"
#include "shell/screenshots/ScreenPopupLocalize.h"
#include "shell/sound/AudioS.h"

#include <memory>

namespace services {

namespace {
// Loading and checking the catalogue takes milliseconds: done behind the loader once the dress-up
// scene is built, not in the frame that shows it. A catalogue that fails here fails again, and is
// reported, when the scene wakes.
class CatalogueAhead {
public:
    CatalogueAhead(engine::Engine& engine, Container& container) {
        _built = engine.Scenes().OnSceneBuilt().Subscribe([&container](const std::string& scene) {
            if (scene != app::Scenes::GameDressUp) return;
            try {
                (void)container.Resolve<game::Catalogue>();
            } catch (const std::exception& e) {
                engine::Log::Info(std::string("GameInstaller - the catalogue did not load ahead: ") + e.what());
            }
        });
    }

private:
    engine::Subscription _built;
};
} // namespace

void GameInstaller::Install(Container& container, engine::Engine& engine) {
    // The terms of the device's language (the language screens may change it).
    container.Bind<app::Localization>().FromFactory([&engine](Container&) {
        const auto& device = engine.Facilities().device;
        return std::make_unique<app::Localization>(engine.GetResources(),
                                                   device ? device->Facts().locale : std::string("en-US"));
    });
    // The packaged catalogue, loaded and checked once per engine.
    container.Bind<game::Catalogue>().FromFactory(
        [&engine](Container&) { return game::LoadDressUpCatalogue(engine.GetResources()); });
    container.Bind<CatalogueAhead>()
        .FromFactory([&engine](Container& c) { return std::make_unique<CatalogueAhead>(engine, c); })
        .AtStart();
    // The outfit store; its unsaved outfit belongs to the couple being dressed.
    container.Bind<game::RestoringDollState>();
    // The engine's screens, connected as ConnectScreens says; made at start, so that the first
    // scene is injected (and its screens joined) before anything in it wakes.
    container.Bind<ScreenHub>()
        .FromFactory([](Container&) {
            auto screens = std::make_unique<ScreenHub>();
            ConnectScreens(*screens);
            return screens;
        })
        .AtStart();
    // A doll's equip steps reach the dress-up screen's variant panel, colour control and outfit
    // checks through the context the dolls receive.
    container.Bind<game::DollScreenLink>().As<game::IDollScreen>();
    container.Bind<game::DressUpContext>().FromFactory([](Container& c) {
        auto context = std::make_unique<game::DressUpContext>();
        context->screen = &c.Resolve<game::IDollScreen>();
        return context;
    });
    // The first-run tutorial's coordinator, which the preloader starts on a first run; made on
    // first use and kept for the whole run, as the tutorial's parts register across scene loads.
    container.Bind<game::TutorBrain>().As<app::ITutorialStart>();
}

void GameInstaller::ConnectScreens(ScreenHub& screens) {
    using namespace game;
    // The dress-up screen: the couples screen (current couple, start), the city panel (start),
    // the rating panel (camera), the picture remake (the stored outfit) ask for it.
    screens.Offer<GameDressUp>();
    // The couples screen: the dress-up screen resets the couple choice when a couple is left; a card
    // picture of a couple that is gone takes its card out of the list; the city panel starts the next
    // choice after a couple starts.
    screens.Offer<OpenDoll, ICoupleChoice, ICoupleCards>();
    // The city panel: the couples screen opens and closes it for Go and a card tap, and runs its city
    // check then, as the dress-up screen does when it goes back to the couples.
    screens.Offer<CityPanel, ICityChoice, ICityLocks>();
    // The rating panel: the dress-up screen hides its end controls when it goes back to the couples.
    screens.Offer<Rate, IRatingPanel>();
    // The lock manager and its wait: the reward dialog starts the wait, a reward opens the lock.
    screens.Offer<Locking>();
    screens.Offer<LoadingReward>();
    // The capture camera: the dress-up screen (a new couple) and the rating panel ask for the
    // couple's picture; a card whose picture file is missing asks its picture remake.
    screens.Offer<CashImageDoll, ICouplePortrait>();
    screens.Offer<CouplePictureRemaker>();
    // The dress-up screen's own panels: a doll's equip steps (DollScreenLink), the item browser and
    // the rating panel reach the variant panel and the outfit check.
    screens.Offer<ColorPanelItems>();
    screens.Offer<CheckItemComplect>();
    // Single screens that nothing else calls, reachable through their Instance().
    screens.Offer<CamSize>();
    screens.Offer<AirMapManager>();
    // The jury show; its gentleman's last star shows the gentleman.
    screens.Offer<RaitingManager>();
    screens.Offer<DollSelection>();
    screens.Offer<app::AudioS>();
    // The screenshot result popup: the camera button shows the failure when the permission is missing.
    screens.Offer<app::ScreenPopupLocalize>();

    // Components that receive services without being asked for anything: injected with their scene
    // too (and on waking when made at run time).
    RegisterInjectable<Doll>();
    RegisterInjectable<ColorChange>();
    RegisterInjectable<DollImgLoading>();
    RegisterInjectable<PodiumManager>();
    RegisterInjectable<TermText>();
    RegisterInjectable<app::Preloader>();
    RegisterInjectable<app::IndependentTranslationForInstall>();
    RegisterInjectable<BtnRate>();
    RegisterInjectable<BtnMoreGames>();
}

Container& ComposeGame(engine::Engine& engine) {
    auto made = std::make_unique<Container>();
    GameInstaller::Install(*made, engine);
    Container& container = Container::SetApplication(engine.GetWorld(), std::move(made));
    container.Build();
    return container;
}

} // namespace services
