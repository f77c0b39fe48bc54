#pragma once
// Builds the Google ad SDK's global request configuration and every ad request from the store's
// settings: non-personalised ads ("npa"), the maximum content rating ("max_ad_content_rating"),
// the child-directed tag and the test devices.
#include "sdk/admob/AdmobSdk.h"
#include "services/config/AppConfig.h"

namespace ads {

class AdmobRequestCreator {
public:
    // The one instance, made on first use.
    static AdmobRequestCreator& Inst();

    [[nodiscard]] sdk::admob::AdRequest CreateAdRequest(const services::MobileStoreConfig& mobileStoreConfig) const;
    [[nodiscard]] sdk::admob::RequestConfiguration
    CreateRequestConfiguration(const services::MobileStoreConfig& mobileStoreConfig) const;
};

} // namespace ads
