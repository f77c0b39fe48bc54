// The Kidoz adapter joins the adapter registry under its priority id. It needs the application
// container (the SDK and the services it waits on are bound there).
#include "ads/core/AdsAdapterRegistry.h"
#include "ads/kidoz/KidozImplementation.h"

#include <memory>

namespace ads {

namespace {
const bool kKidozRegistered = AdsAdapterRegistry::Register("kidoz_standalone", [](const AdapterContext& c) -> ImplPtr {
    if (!c.container) return nullptr;
    return std::make_shared<KidozImplementation>(*c.container);
});
} // namespace

} // namespace ads
