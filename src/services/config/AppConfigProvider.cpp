/*
 * Loads the application's configuration from the packaged resources, or takes a ready record, and
 * refuses to be constructed unless the target store has its own entry. Loading runs in order: read
 * the text, parse it, log the warnings, check the store.
 */
#include "services/config/AppConfigProvider.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/AppStatic.h"
#include "services/config/TargetStore.h"

namespace services {

std::string AppConfigProvider::ResourceName() { return std::string("AppConfig/") + AppStatic::UniqueAppId; }

AppConfigProvider::AppConfigProvider() : AppConfigProvider(engine::Engine::Get().GetResources()) {}

AppConfigProvider::AppConfigProvider(const engine::Resources& resources) {
    const std::string name = ResourceName();
    const auto text = resources.LoadText(name);
    if (!text) throw engine::LoadError(name, "/", "the configuration resource is missing from the packaged assets");
    std::vector<std::string> warnings;
    _config = ParseAppConfig(*text, name, &warnings);
    // A warning names keys of the file; escaped, a key cannot break the line.
    for (const auto& w : warnings) engine::Log::Error(engine::Log::Quote(w, '\0', 1000));
    // Comes after the warnings are logged: a misspelt "MobileStoreConfigs" key is then in the log
    // before this check throws for the missing record.
    CheckTargetStore(name);
}

AppConfigProvider::AppConfigProvider(services::AppConfig config) : _config(std::move(config)) {
    // No resource is read here; the name only labels the error.
    CheckTargetStore(ResourceName());
}

void AppConfigProvider::CheckTargetStore(const std::string& resource) const {
    if (!_config.FindStoreConfig(TargetStore::StoreId))
        throw engine::LoadError(resource, "/MobileStoreConfigs",
                                "no record for the target store " + std::string(StoreIdName(TargetStore::StoreId)));
}

const MobileStoreConfig& AppConfigProvider::TargetStoreConfig() const {
    // The dereference relies on CheckTargetStore having passed in the constructor, so every new
    // constructor must run it too.
    return *_config.FindStoreConfig(TargetStore::StoreId);
}

} // namespace services
