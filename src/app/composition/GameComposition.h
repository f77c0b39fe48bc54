#pragma once
// How the game is wired: the game's services in the application container and every connection
// between its screens. ComposeApplication installs it after the common services; runs without the
// common library (tests of the game's screens) compose the game alone with ComposeGame.
// GameComposition.cpp is the one place that lists them all.
namespace engine {
class Engine;
}

namespace services {

class Container;
class ScreenHub;

class GameInstaller {
public:
    // The game's services of `engine`, single instances: the localisation, the catalogue, the outfit
    // store, the dress-up context with the doll steps of the dress-up screen (each made on first
    // use) and the engine's screens (at start, with ConnectScreens).
    static void Install(Container& container, engine::Engine& engine);
    // What each screen answers for, and so who reaches whom.
    static void ConnectScreens(ScreenHub& screens);
};

// A built container of the game's services alone, made `engine`'s application container.
Container& ComposeGame(engine::Engine& engine);

} // namespace services
