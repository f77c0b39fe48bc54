#pragma once
// The application configuration of this run: read once from the packaged text resource
// "AppConfig/<UniqueAppId>" when the provider is made, then the same record on every read.
#include "services/config/AppConfig.h"

#include <string>

namespace engine {
class Resources;
}

namespace services {

class IAppConfigProvider {
public:
    virtual ~IAppConfigProvider() = default;
    [[nodiscard]] virtual const services::AppConfig& AppConfig() const = 0;
};

class AppConfigProvider : public IAppConfigProvider {
public:
    // "AppConfig/com.glimmerwear.brightvale"
    [[nodiscard]] static std::string ResourceName();

    // Reads the resource of the current engine. The game can't run without a usable
    // configuration: throws engine::LoadError (resource and JSON place) when the resource is missing,
    // does not parse, or holds no MobileStoreConfigs record for the target store.
    AppConfigProvider();
    explicit AppConfigProvider(const engine::Resources& resources);
    // A record given by the caller (tests, tools); checked like a loaded one.
    explicit AppConfigProvider(services::AppConfig config);

    [[nodiscard]] const services::AppConfig& AppConfig() const override { return _config; }
    // The target store's record (it always exists once the provider is made).
    [[nodiscard]] const MobileStoreConfig& TargetStoreConfig() const;

private:
    void CheckTargetStore(const std::string& resource) const;
    services::AppConfig _config;
};

} // namespace services
