/*
 * Judges reachability from the machine's own network interfaces, without sending anything.
 * Reachability fetches the interface list, and FromInterfaces looks for one running interface with
 * a routable address. A positive answer is reported as local area network whatever the kind of
 * link, and does not prove that a server can be reached.
 */
#include "engine/platform/desktop/DesktopReachability.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace engine {
namespace {

bool IsRoutable(const sockaddr* address) {
    // getifaddrs may list an interface without an address.
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const uint32_t ip = ntohl(v4->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127;
        const bool linkLocal = (ip >> 16) == 0xa9fe; // 169.254.0.0/16
        return ip != 0 && !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const in6_addr& a = v6->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a);
    }
    return false;
}

} // namespace

NetworkReachability DesktopReachability::FromInterfaces(const ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // IFF_UP alone means enabled; IFF_RUNNING also asks for an operational link.
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        if (IsRoutable(i->ifa_addr)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability DesktopReachability::Reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Error(std::string("DesktopReachability: getifaddrs failed: ") + std::strerror(errno));
        return NetworkReachability::NotReachable;
    }
    const NetworkReachability result = FromInterfaces(list);
    freeifaddrs(list);
    return result;
}

} // namespace engine
