#pragma once
// Where the adapters of the ad networks make themselves known: each adapter library registers a
// maker under its priority id when it is linked in, and the set builder asks for adapters by id, so
// the ad core names none of them.
//
//   const bool registered = ads::AdsAdapterRegistry::Register("backfill", [](const AdapterContext& c) {
//       return std::make_shared<BackFillImplementation>(...);
//   });
//
// Makers are registered from static initialisers (before main) and only read afterwards.
#include "ads/core/IAdsImplementation.h"

#include <functional>
#include <string>
#include <vector>

namespace services {
class Container;
}

namespace ads {

class AdsWindowHost;

// What a maker may use: the application container (null in tests of a set without networks) and the
// ad service's window host (null without one).
struct AdapterContext {
    services::Container* container = nullptr;
    AdsWindowHost* windowHost = nullptr;
};

using AdapterMaker = std::function<ImplPtr(const AdapterContext&)>;

class AdsAdapterRegistry {
public:
    // Registers `maker` under `priorityId`. A second maker for the same id is refused (false, with
    // an error line naming the id): two adapters must not answer to one priority id.
    static bool Register(const std::string& priorityId, AdapterMaker maker);
    [[nodiscard]] static bool Has(const std::string& priorityId);
    // A new adapter of `priorityId`, or null when no adapter of that id is in this build (or its
    // maker made none).
    [[nodiscard]] static ImplPtr Make(const std::string& priorityId, const AdapterContext& context);
    // The ids registered, sorted.
    [[nodiscard]] static std::vector<std::string> Ids();
};

} // namespace ads
