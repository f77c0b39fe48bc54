#pragma once
// IMoreGamesService: one action per store with a page of the maker's games (the Google Play search
// for the configured account's publisher name, the maker's App Store, Huawei AppGallery and
// distribution-portal pages from the settings "storeLinks.*"); Yandex has a button that does
// nothing. Addresses go through the platform's address opener (and so through the grown-ups' gate).
#include "services/bridge/IExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/StoreId.h"
#include "services/storelinks/IMoreGamesService.h"

#include <functional>
#include <map>
#include <tuple>

namespace services {

class MoreGamesService : public IMoreGamesService {
public:
    using Dependencies = std::tuple<IExternalCmdsService&, IAppConfigProvider&>;

    MoreGamesService(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider);
    // The actions of `store` (tests of the per-store actions).
    MoreGamesService(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider, StoreId store);

    void OpenMoreGames() override;
    [[nodiscard]] bool IsSupportedMoreGames() override;

private:
    IExternalCmdsService* _externalCmdsService;
    IAppConfigProvider* _appConfigProvider;
    std::map<StoreId, std::function<void()>> _implementations;
    StoreId _store;
};

} // namespace services
