// The Admob adapter joins the adapter registry under its priority id. It needs the application
// container (the SDK, the consent platform and the services it waits on are bound there).
#include "ads/admob/AdmobImplementation.h"
#include "ads/core/AdsAdapterRegistry.h"

#include <memory>

namespace ads {

namespace {
const bool kAdmobRegistered = AdsAdapterRegistry::Register("admob", [](const AdapterContext& c) -> ImplPtr {
    if (!c.container) return nullptr;
    return std::make_shared<AdmobImplementation>(*c.container);
});
} // namespace

} // namespace ads
