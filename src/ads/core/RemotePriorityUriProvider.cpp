/*
 * Builds the download address and the file names of the priority document from one alias per
 * store. Both kinds of name go through Alias, so a store missing from the table fails the same way
 * for each.
 */
#include "ads/core/RemotePriorityUriProvider.h"

#include "engine/core/Settings.h"
#include "services/config/AppStatic.h"

#include <stdexcept>

namespace ads {

using services::StoreId;

const std::vector<std::pair<StoreId, std::string>> RemotePriorityUriProvider::_storeIdAliases = {
    {StoreId::STORE_HUAWEI, "huawei"},  {StoreId::STORE_APPSTORE, "ios"},     {StoreId::STORE_GOOGLEPLAY, "gp"},
    {StoreId::STORE_YANDEX, "_yandex"}, {StoreId::STORE_DISTRIBUTION, "_gd"}, {StoreId::STORE_CRAZY, "_crazy"},
};

const std::vector<std::pair<GameTypeId, std::string>> RemotePriorityUriProvider::_gameTypeIdAliases = {
    {GameTypeId::Quest, "other"},
    {GameTypeId::DressUp, "dressup"},
};

// The returned reference points into the static table, so it outlives the call.
const std::string& RemotePriorityUriProvider::Alias(StoreId storeId) {
    for (const auto& [id, alias] : _storeIdAliases)
        if (id == storeId) return alias;
    throw std::out_of_range("RemotePriorityUriProvider: the store " + std::string(services::StoreIdName(storeId)) +
                            " has no alias");
}

std::string RemotePriorityUriProvider::GetLink(StoreId storeId) {
    // Looked up first, so a store without an alias throws before the settings are read.
    const std::string& alias = Alias(storeId);
    // Trailing slashes are cut next, so a base ending in "//" still gives a single slash before
    // "ads".
    std::string base = engine::Settings::Get().String(BaseUrlSetting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/ads/ads.php?id=" + services::AppStatic::UniqueAppId + "&store=" + alias;
}

// Google Play gives "remotePriority_gp"; Yandex gives "remotePriority__yandex", with two
// underscores, because its alias brings its own.
std::string RemotePriorityUriProvider::GetFileNameWithoutXtFor(StoreId storeId) {
    return "remotePriority_" + Alias(storeId);
}

std::string RemotePriorityUriProvider::GetFileNameFor(StoreId storeId) {
    return GetFileNameWithoutXtFor(storeId) + ".json";
}

} // namespace ads
