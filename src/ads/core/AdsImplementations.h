#pragma once
// The network adapters of the Google Play set, each constructed with the container, in the order
// Admob, Kidoz, UnityAds.
//
// The network adapters come with the ad networks' SDK stand-ins; until they are in the build this
// factory makes none, so the Google Play set holds the backfill adapter alone.
#include "ads/core/IAdsImplementation.h"

namespace services {
class Container;
}

namespace ads {

class AdsImplementations {
  public:
    [[nodiscard]] static ImplList Create(services::Container& diContainer);
};

} // namespace ads
