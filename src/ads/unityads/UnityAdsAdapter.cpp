// The Unity Ads adapter joins the adapter registry under its priority id. It needs the application
// container (the SDK and the services it waits on are bound there).
#include "ads/core/AdsAdapterRegistry.h"
#include "ads/unityads/UnityAdsImplementation.h"

#include <memory>

namespace ads {

namespace {
const bool kUnityAdsRegistered =
    AdsAdapterRegistry::Register("unityads_standalone", [](const AdapterContext& c) -> ImplPtr {
        if (!c.container) return nullptr;
        return std::make_shared<UnityAdsImplementation>(*c.container);
    });
} // namespace

} // namespace ads
