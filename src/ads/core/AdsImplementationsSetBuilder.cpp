/*
 * Builds the ordered adapter list for one store by running that store's routine from a table of
 * member functions. BuildFor first puts the container and the view in members; the routine then
 * reads them and appends to the shared list, so a routine depends on that order. Google Play gets
 * the network adapters followed by backfill, while the other stores in the table have empty
 * routines and yield an empty list.
 */
#include "ads/core/AdsImplementationsSetBuilder.h"

#include "ads/core/AdsAdapterRegistry.h"
#include "ads/core/AdsImplementations.h"
#include "ads/core/AdsWindowHost.h"
#include "services/bridge/IExternalCmdsService.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"

#include <stdexcept>

namespace ads {

using services::StoreId;

ImplList AdsImplementationsSetBuilder::Build(AdsWindowHost* crossPromoAdsView, services::Container& diContainer) {
    return BuildFor(services::TargetStore::StoreId, crossPromoAdsView, &diContainer);
}

ImplList AdsImplementationsSetBuilder::BuildFor(StoreId store, AdsWindowHost* crossPromoAdsView,
                                                services::Container* diContainer) {
    _diContainer = diContainer;
    // The bridge must be bound before the ad service is made (Resolve throws otherwise); no store
    // routine of ours uses it yet.
    _externalCmdsService = diContainer ? &diContainer->Resolve<services::IExternalCmdsService>() : nullptr;
    _crossPromoAdsView = crossPromoAdsView;
    // Cleared so that a second build on the same builder does not carry over the previous store's
    // adapters.
    _implementations.clear();
    if (_storeBuilder.empty()) {
        _storeBuilder = {
            {StoreId::STORE_GOOGLEPLAY, &AdsImplementationsSetBuilder::GooglePlayStore},
            {StoreId::STORE_APPSTORE, &AdsImplementationsSetBuilder::AppStore},
            {StoreId::STORE_AMAZON, &AdsImplementationsSetBuilder::AmazonStore},
            {StoreId::STORE_HUAWEI, &AdsImplementationsSetBuilder::HuaweiStore},
            {StoreId::STORE_YANDEX, &AdsImplementationsSetBuilder::YandexStore},
            {StoreId::STORE_CRAZY, &AdsImplementationsSetBuilder::CrazyGamesStore},
            {StoreId::STORE_PIX, &AdsImplementationsSetBuilder::GamePixStore},
            {StoreId::STORE_DISTRIBUTION, &AdsImplementationsSetBuilder::GameDistributionStore},
        };
    }
    auto it = _storeBuilder.find(store);
    // A store with an empty routine returns an empty list, while one missing from the table
    // throws.
    if (it == _storeBuilder.end())
        throw std::out_of_range("AdsImplementationsSetBuilder: no adapter set for the store " +
                                std::string(services::StoreIdName(store)) + "; the target store must be a real store");
    (this->*(it->second))();
    return _implementations;
}

void AdsImplementationsSetBuilder::GooglePlayStore() {
    // Without a container the network adapters are left out and backfill alone is tried.
    if (_diContainer)
        for (auto& impl : AdsImplementations::Create(*_diContainer)) _implementations.push_back(std::move(impl));
    AddBackFill();
}

void AdsImplementationsSetBuilder::UnityEditor() { AddBackFill(); }

void AdsImplementationsSetBuilder::AddBackFill() {
    AdapterContext context;
    context.container = _diContainer;
    context.windowHost = _crossPromoAdsView.Get();
    if (ImplPtr backFill = AdsAdapterRegistry::Make("backfill", context))
        _implementations.push_back(std::move(backFill));
}

} // namespace ads
