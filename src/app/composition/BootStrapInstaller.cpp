/*
 * Fills the application container and, once it is built, starts the ads. InstallBindings hands the
 * templates and slots to MonetizationInstaller and binds this component as an IInitializable,
 * which is how Initialize gets called later.
 */
#include "app/composition/BootStrapInstaller.h"

#include "ads/core/IAdsService.h"
#include "app/composition/MonetizationInstaller.h"
#include "services/storelinks/MoreGamesService.h"
#include "services/storelinks/RateService.h"

namespace services {

BV_REFLECT(BootStrapInstaller) {
    t.Field("_adsService", &BootStrapInstaller::_adsService);
    // The cheat template may be left empty; the ad service template has no such mark.
    t.Field("_cheatService", &BootStrapInstaller::_cheatService, engine::CanBeNull);
}

void BootStrapInstaller::InstallBindings(Container& container) {
    // Kept for Initialize, which resolves the ad service only after the container is built.
    _container = &container;
    MonetizationInstaller::Install(container, _adsService.Get(), _cheatService.Get(), slots);
    container.Bind<BootStrapInstaller>().As<IInitializable>().FromInstance(*this);
    container.Bind<MoreGamesService>().As<IMoreGamesService>();
    container.Bind<RateService>().As<IRateService>();
}

void BootStrapInstaller::Initialize() { Boot(_container->Resolve<ads::IAdsService>()); }

void BootStrapInstaller::Boot(ads::IAdsService& adsService) {
    // Rewarded interstitials are not prepared at start.
    adsService.Init({ads::AdsType::Banner, ads::AdsType::Interstitial, ads::AdsType::Reward, ads::AdsType::AppOpen});
    adsService.ShowBanners();
}

} // namespace services
