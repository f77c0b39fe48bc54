#pragma once
// IRateService: one action per store that can be rated from the game (the App Store page of the
// configuration's Links, the Google Play and Huawei AppGallery pages of this application, the
// host portal's own rating dialog for Yandex). Addresses go through the platform's address opener
// (and so through the grown-ups' gate).
#include "services/bridge/IExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/StoreId.h"
#include "services/storelinks/IRateService.h"

#include <functional>
#include <map>

namespace services {

class RateService : public IRateService {
public:
    static constexpr const char* RATED_PREFS_KEY = "com.rate.alreadyRated";

    // The actions of the build's target store.
    void Construct(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider);
    // The same for another store (tests of the per-store actions).
    void ConstructFor(IExternalCmdsService& externalCmdsService, IAppConfigProvider& appConfigProvider, StoreId store);

    void GetRateAvailiableState(std::function<void(bool)> callback) override;
    [[nodiscard]] bool AlreadyRated() const override;
    void Rate() override;
    void BadVote() override;

private:
    IExternalCmdsService* _externalCmdsService = nullptr;
    IAppConfigProvider* _appConfigProvider = nullptr;
    std::map<StoreId, std::function<void()>> _implementations;
    StoreId _store = StoreId::DEFAULT;
};

} // namespace services
