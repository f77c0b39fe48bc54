/*
 * Checks how the desktop decides whether a network is reachable from the list of its interfaces.
 * Interfaces builds such a list in memory in the layout getifaddrs returns, so the decision table
 * runs without touching the real network. One further test asks the real system, and the last one
 * checks the fake that returns whatever was set.
 */
#include "engine/platform/desktop/DesktopReachability.h"
#include "engine/platform/testing/FakeReachability.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

using engine::DesktopReachability;
using engine::NetworkReachability;

namespace {

// A getifaddrs-shaped list built by the test.
class Interfaces {
public:
    // Appends one entry and returns the object, so a table row can chain calls. A colon marks the
    // address as IPv6, other text is read as IPv4, and null makes an entry without an address. The
    // links between entries are left to List.
    Interfaces& Add(const char* name, unsigned flags, const char* address) {
        auto& e = _entries.emplace_back();
        e.name = name;
        // Both address families share this storage, so bytes the chosen one does not fill have to
        // be zero.
        std::memset(&e.storage, 0, sizeof e.storage);
        if (address && std::strchr(address, ':')) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&e.storage);
            v6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &v6->sin6_addr);
        } else if (address) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&e.storage);
            v4->sin_family = AF_INET;
            inet_pton(AF_INET, address, &v4->sin_addr);
        }
        e.item = {};
        e.item.ifa_flags = flags;
        e.hasAddress = address != nullptr;
        return *this;
    }
    // Links the entries back to front, so the result starts with the first one added, or is null
    // when there are none. Pointers are set here and not in Add, because a growing vector or a
    // copied object would leave them pointing at the old entries. The list is valid while this
    // object lives and gets no further entry.
    const ifaddrs* List() {
        ifaddrs* next = nullptr;
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            it->item.ifa_name = it->name.data();
            it->item.ifa_addr = it->hasAddress ? reinterpret_cast<sockaddr*>(&it->storage) : nullptr;
            it->item.ifa_next = next;
            next = &it->item;
        }
        return next;
    }

private:
    struct Entry {
        std::string name;
        sockaddr_storage storage;
        ifaddrs item;
        bool hasAddress;
    };
    // Owns the names and addresses that the linked list points into.
    std::vector<Entry> _entries;
};

// Both flags are needed for an interface to count; the rows for a down interface and a missing
// carrier each leave one out.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

TEST(DesktopReachability, DecisionTable) {
    const struct {
        const char* name;
        Interfaces interfaces;
        NetworkReachability expected;
    } cases[] = {
        {"nothing", Interfaces(), NetworkReachability::NotReachable},
        {"loopback only", Interfaces().Add("lo", kUp | IFF_LOOPBACK, "127.0.0.1").Add("lo", kUp | IFF_LOOPBACK, "::1"),
         NetworkReachability::NotReachable},
        {"ethernet with IPv4", Interfaces().Add("lo", kUp | IFF_LOOPBACK, "127.0.0.1").Add("eth0", kUp, "192.168.1.20"),
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"ethernet with global IPv6", Interfaces().Add("eth0", kUp, "2001:db8::5"),
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"interface down", Interfaces().Add("eth0", IFF_RUNNING, "192.168.1.20"), NetworkReachability::NotReachable},
        {"no carrier", Interfaces().Add("eth0", IFF_UP, "192.168.1.20"), NetworkReachability::NotReachable},
        {"link-local only", Interfaces().Add("eth0", kUp, "fe80::1").Add("eth0", kUp, "169.254.3.4"),
         NetworkReachability::NotReachable},
        {"up without an address", Interfaces().Add("wlan0", kUp, nullptr), NetworkReachability::NotReachable},
        {"loopback address on another interface", Interfaces().Add("dummy0", kUp, "127.0.0.2"),
         NetworkReachability::NotReachable},
    };
    // Copied on purpose: the table is const and List writes the links into its own object. The
    // copy lives until the end of the round, longer than the list is used.
    for (auto c : cases) EXPECT_EQ(DesktopReachability::FromInterfaces(c.interfaces.List()), c.expected) << c.name;
}

TEST(DesktopReachability, AsksTheSystem) {
    // The machine running the test may be online or offline, so only the one answer that is ruled
    // out in both cases can be checked.
    const NetworkReachability r = DesktopReachability().Reachability();
    EXPECT_NE(r, NetworkReachability::ReachableViaCarrierDataNetwork); // a desktop has no carrier
}

TEST(FakeReachability, IsWhatTheTestSets) {
    engine::FakeReachability fake;
    // Without any setup the fake is online, so tests that do not care about the network need not
    // mention it.
    EXPECT_EQ(fake.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    fake.Set(NetworkReachability::NotReachable);
    EXPECT_EQ(fake.Reachability(), NetworkReachability::NotReachable);
    fake.Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(fake.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

} // namespace
