/*
 * Turns the store's settings into the SDK's request objects and keeps no state between calls, so
 * the same settings give equal results.
 */
#include "ads/admob/AdmobRequestCreator.h"

#include "engine/core/Log.h"

namespace ads {

AdmobRequestCreator& AdmobRequestCreator::Inst() {
    static AdmobRequestCreator inst;
    return inst;
}

sdk::admob::AdRequest AdmobRequestCreator::CreateAdRequest(const services::MobileStoreConfig& config) const {
    sdk::admob::AdRequest request;
    // An option that is off adds no key at all, instead of a key with a negative value.
    if (config.Admob_useNpa) request.extras["npa"] = "1";
    if (config.Admob_useMaxContentRatingG) request.extras["max_ad_content_rating"] = "G";
    return request;
}

sdk::admob::RequestConfiguration
AdmobRequestCreator::CreateRequestConfiguration(const services::MobileStoreConfig& config) const {
    sdk::admob::RequestConfiguration configuration;
    // When the setting is off the tag keeps its default; it is not set to false.
    if (config.Admob_useSetTagForChildDirectedTreatmentTrue) configuration.tagForChildDirectedTreatment = true;
    std::string ids;
    // The separator is added once `ids` has text: "a" and "b" give "a, b".
    for (const auto& id : config.Admob_testDevices) ids += (ids.empty() ? "" : ", ") + id;
    // Test device ids come from the configuration: quoted, as any outside text.
    engine::Log::Info("AdMob: mobileStoreConfig.Admob_testDevices = " + engine::Log::Quote(ids));
    engine::Log::Info("AdMob: mobileStoreConfig.Admob_testDevicesCnt = " +
                      std::to_string(config.Admob_testDevices.size()));
    configuration.testDeviceIds = config.Admob_testDevices;
    return configuration;
}

} // namespace ads
