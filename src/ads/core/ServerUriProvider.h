#pragma once
// The library's server endpoints and default request headers. Nothing in this game calls them; they
// are kept for the configuration tools that share the library.
#include <map>
#include <string>

namespace ads {

enum class ServerId : int32_t { Prod = 0, Alpha = 1 };

class ServerUriProvider {
public:
    // Settings holding the endpoints: the alpha one is a host and "/AppConfigs" without a scheme, the
    // production one an HTTPS address ending in "/config".
    static constexpr const char* AlphaSetting = "configServerAlphaUri";
    static constexpr const char* ProdSetting = "configServerProdUri";

    static const std::map<std::string, std::string> Headers;
    // The endpoint of the server from the settings (empty when the setting is missing).
    [[nodiscard]] static std::string Uri(ServerId serverId);
};

} // namespace ads
