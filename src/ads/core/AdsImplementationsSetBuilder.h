#pragma once
// Makes the list of adapters for the build's target store, in the order the ad service tries them
// before the remote priority list arrives.
#include "ads/core/IAdsImplementation.h"
#include "engine/core/Ref.h"
#include "services/config/StoreId.h"

#include <map>

namespace services {
class Container;
class IExternalCmdsService;
} // namespace services

namespace ads {

class AdsWindowHost;

class AdsImplementationsSetBuilder {
public:
    AdsImplementationsSetBuilder() = default;

    // The target store's set. The view is the one the in-house adapters show their windows on.
    ImplList Build(AdsWindowHost* crossPromoAdsView, services::Container& diContainer);
    // The set of `store`. Throws std::out_of_range for a store without a routine (DEFAULT).
    // `diContainer` may be null for stores whose adapters need none; a container without the
    // external command bridge (IExternalCmdsService) throws services::ContainerError.
    ImplList BuildFor(services::StoreId store, AdsWindowHost* crossPromoAdsView, services::Container* diContainer);

    // The editor's set: the backfill adapter alone. Not in the store table.
    void UnityEditor();

private:
    // Appends the backfill adapter (priority id "backfill") given the view, when it is in the build.
    void AddBackFill();
    void GooglePlayStore();
    void AppStore() {}
    void AmazonStore() {}
    void HuaweiStore() {}
    void YandexStore() {}
    void CrazyGamesStore() {}
    void GamePixStore() {}
    void GameDistributionStore() {}

    engine::Ref<AdsWindowHost> _crossPromoAdsView;
    ImplList _implementations;
    std::map<services::StoreId, void (AdsImplementationsSetBuilder::*)()> _storeBuilder;
    services::Container* _diContainer = nullptr;
    services::IExternalCmdsService* _externalCmdsService = nullptr;
};

} // namespace ads
