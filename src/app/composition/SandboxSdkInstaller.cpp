/*
 * Binds sandbox versions of the consent, AdMob, Unity Ads and Kidoz interfaces as container
 * factories. Install only registers them: each factory runs when its type is resolved, and at that
 * point fetches the shared SandboxScript and the stage of the current engine's world. The consent
 * and Unity Ads factories also read the app configuration, so IAppConfigProvider has to be bound
 * before either is resolved. The consent service itself is bound by a separate call.
 */
#include "app/composition/SandboxSdkInstaller.h"

#include "consent/ConsentService.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "sdk/admob/SandboxAdmobSdk.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "sdk/kidoz/SandboxKidozSdk.h"
#include "sdk/sandbox/SandboxScript.h"
#include "sdk/sandbox/SandboxStage.h"
#include "sdk/unityads/SandboxUnityAdsSdk.h"
#include "services/config/AppConfigProvider.h"
#include "services/container/Container.h"

#include <filesystem>
#include <map>

namespace services {

namespace {
constexpr const char* kDecisionFile = "sandbox-consent-decision.txt";

// The English name is used whatever the device language; a configuration without an "en" entry
// gives "This app".
std::string AppName(Container& c) {
    const auto& names = c.Resolve<IAppConfigProvider>().AppConfig().LocalizedAppName;
    auto it = names.find("en");
    return it != names.end() ? it->second : std::string("This app");
}
} // namespace

void SandboxSdkInstaller::Install(Container& container) {
    container.Bind<sdk::SandboxScript>().FromFactory([](Container&) {
        // Looked up inside the factory, so the engine is the one current at resolve time, not at
        // Install time.
        auto& e = engine::Engine::Get();
        return std::make_unique<sdk::SandboxScript>(
            sdk::SandboxScript::Load(e.Options().dataFolder, &e.GetResources()));
    });
    container.Bind<sdk::consent::SandboxConsentPlatform>().As<sdk::consent::IConsentPlatform>().FromFactory(
        [](Container& c) {
            auto& e = engine::Engine::Get();
            const std::string folder = e.Options().dataFolder;
            // With no data folder the path stays empty; joining would otherwise give a bare file
            // name relative to the working directory. A folder "data" gives
            // "data/sandbox-consent-decision.txt".
            const std::string file =
                folder.empty() ? std::string() : (std::filesystem::path(folder) / kDecisionFile).string();
            return std::make_unique<sdk::consent::SandboxConsentPlatform>(
                c.Resolve<sdk::SandboxScript>().consent, file, sdk::SandboxStage::Of(e.GetWorld()), AppName(c));
        });
    container.Bind<sdk::admob::SandboxAdmobSdk>().As<sdk::admob::IAdmobSdk>().FromFactory([](Container& c) {
        return std::make_unique<sdk::admob::SandboxAdmobSdk>(c.Resolve<sdk::SandboxScript>(),
                                                             sdk::SandboxStage::Of(engine::Engine::Get().GetWorld()));
    });
    container.Bind<sdk::unityads::SandboxUnityAdsSdk>().As<sdk::unityads::IUnityAdsSdk>().FromFactory([](Container& c) {
        // The network's dashboard knows which placement is which format; the sandbox is told the same.
        const auto& configs = c.Resolve<IAppConfigProvider>().AppConfig().MobileStoreConfigs;
        // Maps placement id to format, from the Google Play entry alone; without that entry it
        // stays empty. If both ids were the same text, the second assignment would win and the
        // placement would count as "rewarded".
        std::map<std::string, std::string> formats;
        if (auto it = configs.find(StoreId::STORE_GOOGLEPLAY); it != configs.end()) {
            formats[it->second.UnityAds_idInterstitial] = "interstitial";
            formats[it->second.UnityAds_idReward] = "rewarded";
        }
        return std::make_unique<sdk::unityads::SandboxUnityAdsSdk>(
            c.Resolve<sdk::SandboxScript>(), sdk::SandboxStage::Of(engine::Engine::Get().GetWorld()), formats);
    });
    container.Bind<sdk::kidoz::SandboxKidozSdk>().As<sdk::kidoz::IKidozSdk>().FromFactory([](Container& c) {
        return std::make_unique<sdk::kidoz::SandboxKidozSdk>(c.Resolve<sdk::SandboxScript>(),
                                                             sdk::SandboxStage::Of(engine::Engine::Get().GetWorld()));
    });
}

// Its signature fits ServiceSlots::consentService, which MonetizationInstaller runs after Install
// has bound the consent platform.
void SandboxSdkInstaller::InstallConsentService(Container& container) {
    container.Bind<consent::ConsentService>()
        .As<consent::IConsentService, consent::IConsentServiceDebug, IInitializable>()
        .AtStart();
}

} // namespace services
