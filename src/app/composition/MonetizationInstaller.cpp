#include "app/composition/MonetizationInstaller.h"

#include "ads/core/AdsService.h"
#include "ads/core/RemotePriorityAndDisabling.h"
#include "app/composition/SandboxSdkInstaller.h"
#include "services/bridge/ExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/container/Container.h"
#include "services/shared/ApplicationEventService.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/ISignalService.h"
#include "services/shared/MainThreadDispatcher.h"

namespace services {

void MonetizationInstaller::Install(Container& container, const engine::Object* adsService,
                                    const engine::Object* cheatService, const ServiceSlots& slots) {
    container.Bind<AppConfigProvider>().As<IAppConfigProvider>().AtStart();
    // The priority state the ad service hands its networks to (made when the ad service asks).
    container.Bind<ads::RemotePriorityAndDisabling>();
    // The SDK stand-ins the ad adapters and the consent service run on (made when first asked for).
    SandboxSdkInstaller::Install(container);
    container.Bind<ads::AdsService>().As<ads::IAdsService, ads::IAdsDebugInfo>().FromTemplate(adsService).AtStart();
    if (slots.consentService) slots.consentService(container);
    if (slots.cheatService) slots.cheatService(container, cheatService);
    container.Bind<ApplicationEventService>().OnNewSceneObject().AtStart();
    container.Bind<GlobalCoroutinePlayer>().OnNewSceneObject().OnRequest();
    container.Bind<MainThreadDispatcher>().As<IMainThreadExecutor>().OnRequest(); // outlives the scene objects
    container.Bind<ExternalCmdsService>().As<IExternalCmdsService>().OnNewSceneObject().OnRequest();
    container.Bind<SignalService>().As<ISignalService>().AtStart();
}

} // namespace services
