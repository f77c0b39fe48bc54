#pragma once
// Builds the engine's application container before the first scene's objects run: the project
// context template ("templates/ProjectContext.json") carries the BootStrapInstaller with the service
// templates; its registrations are made, then the game's (GameInstaller, GameComposition.h), the
// "at start" services created, then the boot step runs. The engine's world holds the container:
// it and every service live until the world's objects are gone.
#include "app/composition/ServiceSlots.h"

#include <string>

namespace engine {
class Engine;
}

namespace services {

class Container;

// False, with `error` set and one error-log line naming what failed (for a bad configuration the
// resource and the JSON place), when the game can't start; nothing of the attempt is left running.
bool ComposeApplication(engine::Engine& engine, std::string& error, const ServiceSlots& slots = {});

// The application container of the current engine, or null.
[[nodiscard]] Container* ApplicationContainer();

} // namespace services
