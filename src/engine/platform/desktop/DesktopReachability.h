#pragma once
// Network reachability on desktop: reachable through the local network when any non-loopback
// interface is up and running with a routable address.
#include "engine/platform/Device.h"

struct ifaddrs;

namespace engine {

class DesktopReachability final : public IReachability {
public:
    // Asks the system on every call (getifaddrs); there is no cache.
    [[nodiscard]] NetworkReachability Reachability() const override;

    // The decision for a getifaddrs list. IPv4 and IPv6 link-local addresses do not count: every
    // interface has one and they reach no further than the cable.
    [[nodiscard]] static NetworkReachability FromInterfaces(const ifaddrs* list);
};

} // namespace engine
