#pragma once
// The game over the packaged assets on a headless engine, composed as the game composes itself
// (without the common services): what the tests of the packaged screens run on. Link bv_composition.
#include "app/composition/GameComposition.h"
#include "services/container/Container.h"
#include "support/HeadlessPlatform.h"

#include <memory>
#include <string>

namespace gametest {

inline std::unique_ptr<engine::Engine> ComposedGameEngine(engine::Platform platform, const std::string& dataFolder,
                                                          const std::string& overlay = {}) {
    auto e = enginetest::PackagedGameEngine(std::move(platform), dataFolder, overlay);
    services::ComposeGame(*e);
    return e;
}

// A game service of the current engine's composition.
template <class T> T& Game() { return services::Container::Application()->Resolve<T>(); }

} // namespace gametest
