/*
 * Opens the page of the maker's games for one store, which is fixed at construction. The
 * constructor fills a map from store to action, IsSupportedMoreGames looks whether the store has
 * an entry, and OpenMoreGames runs that entry. Addresses come from the settings or, for Google
 * Play, from the account in the app configuration, and are read when the action runs, not at
 * construction.
 */
#include "services/storelinks/MoreGamesService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/TargetStore.h"
#include "services/storelinks/AccountLinks.h"

namespace services {

namespace {
// A web address from the settings; a missing one is a packaging fault, logged.
void OpenSetting(const char* key) {
    const std::string address = engine::Settings::Get().String(key);
    if (address.empty()) {
        engine::Log::Error(std::string("MoreGamesService: the setting ") + key + " is missing");
        return;
    }
    engine::Application::OpenURL(address);
}
} // namespace

MoreGamesService::MoreGamesService(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider)
    : MoreGamesService(externalCmdsService, appConfigProvider, TargetStore::StoreId) {}

MoreGamesService::MoreGamesService(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider,
                                   StoreId store)
    : _externalCmdsService(&externalCmdsService), _appConfigProvider(&appConfigProvider), _store(store) {
    // The Google Play action captures this, so a copy of the service would still call into the
    // object it was copied from.
    _implementations = {
        {StoreId::STORE_APPSTORE, [] { OpenSetting("storeLinks.appStoreDeveloperPage"); }},
        {StoreId::STORE_GOOGLEPLAY,
         [this] {
             const auto& configs = _appConfigProvider->AppConfig().MobileStoreConfigs;
             const auto it = configs.find(StoreId::STORE_GOOGLEPLAY);
             if (it == configs.end()) {
                 engine::Log::Error("MoreGamesService: the configuration has no STORE_GOOGLEPLAY record");
                 return;
             }
             const std::string link = AccountLinks::GetLinkOf(it->second.Account);
             engine::Log::Editor("MoreGamesService - account " +
                                 std::string(AccountLinks::AccountName(it->second.Account)) + ", link " + link);
             // An account can have an empty link; then nothing is opened.
             if (!link.empty()) engine::Application::OpenURL(link);
         }},
        {StoreId::STORE_HUAWEI, [] { OpenSetting("storeLinks.huaweiDeveloperPage"); }},
        {StoreId::STORE_YANDEX, [] {}},
        {StoreId::STORE_DISTRIBUTION, [] { OpenSetting("storeLinks.distributionPortalPage"); }},
    };
}

bool MoreGamesService::IsSupportedMoreGames() { return _implementations.count(_store) > 0; }

void MoreGamesService::OpenMoreGames() {
    // Uses find because operator[] would insert an empty function for an unlisted store: calling
    // it throws, and IsSupportedMoreGames would answer true from then on.
    const auto it = _implementations.find(_store);
    if (it == _implementations.end()) {
        engine::Log::Info("Rate is not supported for this store");
        return;
    }
    it->second();
}

} // namespace services
