#pragma once
// The installer of the application-wide container, on the scene object of the project context
// template: it fills the container with the common services (MonetizationInstaller), registers
// itself to be initialised, and once the container is complete prepares the ad types and shows the
// banner.
#include "app/composition/ServiceSlots.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/container/Container.h"

namespace ads {
class IAdsService;
}

namespace services {

class BootStrapInstaller : public engine::Component, public IInitializable {
    BV_COMPONENT(BootStrapInstaller, engine::Component)
public:
    engine::Ref<engine::Object> _adsService;   // the ad service template
    engine::Ref<engine::Object> _cheatService; // the cheat service template (none: a build without the mode)

    // Services of libraries that join later (set by the composition before InstallBindings).
    ServiceSlots slots;

    // Called while the container is being built.
    void InstallBindings(Container& container);
    // Called once after the container is built: the boot step on the container's ad service.
    void Initialize() override;
    // The boot step: Init with Banner, Interstitial, Reward and AppOpen, then ShowBanners.
    static void Boot(ads::IAdsService& adsService);

private:
    Container* _container = nullptr;
};

} // namespace services
