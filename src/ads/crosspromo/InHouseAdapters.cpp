// The in-house adapters join the adapter registry under their priority ids; both show on the ad
// service's cross-promotion view.
#include "ads/core/AdsAdapterRegistry.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/InHouseAdsImplementation.h"

#include <memory>

namespace ads {

namespace {

CrossPromoAdsView* ViewOf(const AdapterContext& context) {
    AdsWindowHost* host = context.windowHost;
    if (!host || !host->Type().IsA(CrossPromoAdsView::StaticType())) return nullptr;
    return static_cast<CrossPromoAdsView*>(host);
}

const bool kBackFillRegistered = AdsAdapterRegistry::Register(
    "backfill", [](const AdapterContext& c) { return std::make_shared<BackFillImplementation>(ViewOf(c)); });
const bool kCrossPromoRegistered = AdsAdapterRegistry::Register(
    "crosspromo", [](const AdapterContext& c) { return std::make_shared<CrossPromoImplementation>(ViewOf(c)); });

} // namespace

} // namespace ads
