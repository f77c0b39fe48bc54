#pragma once
// Addresses and file names of the remote priority document, per store.
#include "ads/core/AdsTypes.h"
#include "services/config/StoreId.h"

#include <string>
#include <utility>
#include <vector>

namespace ads {

class RemotePriorityUriProvider {
public:
    // Setting that holds the HTTPS base address of the ad-configuration server.
    static constexpr const char* BaseUrlSetting = "remotePriorityBaseUrl";

    // <base>/ads/ads.php?id=com.glimmerwear.brightvale&store=<alias>. Throws std::out_of_range for
    // a store without an alias.
    [[nodiscard]] static std::string GetLink(services::StoreId storeId);
    // "remotePriority_" + alias.
    [[nodiscard]] static std::string GetFileNameWithoutXtFor(services::StoreId storeId);
    // That name + ".json".
    [[nodiscard]] static std::string GetFileNameFor(services::StoreId storeId);
    // The store's alias ("gp"); throws std::out_of_range for a store without one.
    [[nodiscard]] static const std::string& Alias(services::StoreId storeId);

    // In insertion order. The leading underscores of some aliases belong to them.
    static const std::vector<std::pair<services::StoreId, std::string>> _storeIdAliases;
    static const std::vector<std::pair<GameTypeId, std::string>> _gameTypeIdAliases;
};

} // namespace ads
