/*
 * Leads the player to the store's rating and remembers that the question is settled. Construct or
 * ConstructFor has to run first: they set the store and fill the map of actions that
 * GetRateAvailiableState consults and Rate runs, and until then the map is empty and no store
 * counts as ratable. Rate and BadVote store the same value under the same key, so AlreadyRated
 * can't tell a rating from a refusal.
 */
#include "services/storelinks/RateService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/bridge/IExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/AppStatic.h"
#include "services/config/TargetStore.h"

namespace services {

void RateService::Construct(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider) {
    ConstructFor(externalCmdsService, appConfigProvider, TargetStore::StoreId);
}

void RateService::ConstructFor(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider,
                               StoreId store) {
    _externalCmdsService = &externalCmdsService;
    _appConfigProvider = &appConfigProvider;
    _store = store;
    const std::string appId = AppStatic::UniqueAppId;
    // The id is captured by copy because the local is gone when an action runs. The other actions
    // capture this, so the service must stay where it was constructed.
    _implementations = {
        {StoreId::STORE_APPSTORE,
         [this] {
             const auto& links = _appConfigProvider->AppConfig().Links;
             const auto it = links.find(StoreId::STORE_APPSTORE);
             if (it == links.end() || it->second.empty()) {
                 engine::Log::Error("RateService: the configuration has no Links entry for STORE_APPSTORE");
                 return;
             }
             engine::Application::OpenURL(it->second);
         }},
        {StoreId::STORE_GOOGLEPLAY, [appId] { engine::Application::OpenURL("market://details?id=" + appId); }},
        {StoreId::STORE_HUAWEI, [appId] { engine::Application::OpenURL("appmarket://details?id=" + appId); }},
        {StoreId::STORE_YANDEX, [this] { _externalCmdsService->ShowRateNativeDialog(); }},
    };
}

void RateService::GetRateAvailiableState(std::function<void(bool)> callback) {
    if (callback) callback(_implementations.count(_store) > 0);
}

// Only the key's existence counts: storing 0 would still read as rated.
bool RateService::AlreadyRated() const { return engine::PlayerPrefs::HasKey(RATED_PREFS_KEY); }

void RateService::Rate() {
    // Stored before the lookup, so the mark stays even when the store has no action or its link is
    // missing.
    engine::PlayerPrefs::SetInt(RATED_PREFS_KEY, 1);
    const auto it = _implementations.find(_store);
    if (it == _implementations.end()) {
        engine::Log::Info("Rate is not supported for this store");
        return;
    }
    it->second();
}

void RateService::BadVote() { engine::PlayerPrefs::SetInt(RATED_PREFS_KEY, 1); }

} // namespace services
