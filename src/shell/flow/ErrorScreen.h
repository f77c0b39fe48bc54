#pragma once
// The screen shown instead of a scene that can't be loaded: a calm message for the player and the
// precise error (file and place) for the developer, with a button to try the first scene again.
#include <memory>
#include <string>

namespace engine {
class Scene;
class Engine;
} // namespace engine

namespace app {

std::unique_ptr<engine::Scene> BuildErrorScene(const std::string& message);
// Makes the engine show the error screen whenever a scene fails to load.
void InstallErrorScreen(engine::Engine& engine);

} // namespace app
