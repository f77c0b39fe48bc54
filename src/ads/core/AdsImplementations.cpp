/*
 * Asks the registry for each network id in the fixed order and keeps the adapters it gets, passing
 * over ids that yield null.
 */
#include "ads/core/AdsImplementations.h"

#include "ads/core/AdsAdapterRegistry.h"

namespace ads {

ImplList AdsImplementations::Create(services::Container& diContainer) {
    ImplList made;
    AdapterContext context;
    context.container = &diContainer;
    for (const char* id : kNetworkIds)
        if (ImplPtr impl = AdsAdapterRegistry::Make(id, context)) made.push_back(std::move(impl));
    return made;
}

} // namespace ads
