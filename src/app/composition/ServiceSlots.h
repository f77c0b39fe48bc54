#pragma once
// Registrations of services whose libraries join the composition later: the consent service and the
// cheat service (from its template). Each one, once it exists, is registered at its place in the installers' order
// through its slot; an empty slot registers nothing, and the composition logs which ones are empty.
#include <functional>

namespace engine {
class Object;
}

namespace services {

class Container;

struct ServiceSlots {
    // After the ad service: the consent service and all its interfaces, plain object, at start.
    std::function<void(Container&)> consentService;
    // After the consent service: the cheat service from the installer's cheat template, at start.
    std::function<void(Container&, const engine::Object* cheatTemplate)> cheatService;
};

} // namespace services
