#pragma once
// Registers the common services in the application-wide container, in this order: configuration
// provider (at start), remote priority state (on request), the outside SDKs' stand-ins and the
// sandbox file (on request, SandboxSdkInstaller), ad service from its template (at start),
// consent service (at start), cheat service from its template (at start), focus event service on a
// new scene object (at start), routine host on a new scene object (on request), main-thread
// executor on a new scene object (on request), external command bridge on a new scene object (on
// request), reachability service (at start). Every registration is a single instance.
#include "app/composition/ServiceSlots.h"

namespace engine {
class Object;
}

namespace services {

class Container;

class MonetizationInstaller {
public:
    // `adsService` and `cheatService` are the scene templates carrying those services.
    static void Install(Container& container, const engine::Object* adsService, const engine::Object* cheatService,
                        const ServiceSlots& slots = {});
};

} // namespace services
