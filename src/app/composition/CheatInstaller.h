#pragma once
// The developer cheat mode in the application container: its host made from the installer's
// cheat template at start, living for the whole run (the cheat-service slot).
namespace engine {
class Object;
}

namespace services {

class Container;

class CheatInstaller {
public:
    // Nothing without a template: a build may leave the mode out.
    static void InstallCheatService(Container& container, const engine::Object* cheatTemplate);
};

} // namespace services
