/*
 * Supplies the configuration endpoints from the settings, read anew on each call, and a fixed
 * header table; an id other than Alpha selects the production setting.
 */
#include "ads/core/ServerUriProvider.h"

#include "engine/core/Settings.h"

namespace ads {

const std::map<std::string, std::string> ServerUriProvider::Headers = {
    {"User-Agent",
     "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/55.0.2883.87 Safari/537.36"},
};

std::string ServerUriProvider::Uri(ServerId serverId) {
    return engine::Settings::Get().String(serverId == ServerId::Alpha ? AlphaSetting : ProdSetting);
}

} // namespace ads
