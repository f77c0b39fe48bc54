/*
 * Reduces the engine's reachability state to a yes or no.
 */
#include "engine/core/Engine.h"
#include "services/shared/ISignalService.h"

namespace services {

bool SignalService::IsSignalExists() const {
    auto* engine = engine::Engine::TryGet();
    if (!engine || !engine->Facilities().reachability) return false;
    // Anything but NotReachable counts, whatever the kind of connection.
    return engine->Facilities().reachability->Reachability() != engine::NetworkReachability::NotReachable;
}

} // namespace services
