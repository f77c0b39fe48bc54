#pragma once
// The network adapters of the Google Play set, each constructed with the container, in the order
// Admob, Kidoz, UnityAds: those of them whose libraries are in this build (they register under
// their priority ids in the adapter registry).
#include "ads/core/IAdsImplementation.h"

namespace services {
class Container;
}

namespace ads {

class AdsImplementations {
public:
    // Priority ids of the network adapters, in the Google Play set's order.
    static constexpr const char* kNetworkIds[] = {"admob", "kidoz_standalone", "unityads_standalone"};

    [[nodiscard]] static ImplList Create(services::Container& diContainer);
};

} // namespace ads
