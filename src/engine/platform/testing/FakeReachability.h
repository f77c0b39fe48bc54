#pragma once
// Reachability for tests: whatever the test sets (reachable through the local network at first).
// Safe to read from SDK stand-in threads while the test changes it.
#include "engine/platform/Device.h"

#include <atomic>

namespace engine {

class FakeReachability final : public IReachability {
public:
    explicit FakeReachability(NetworkReachability initial = NetworkReachability::ReachableViaLocalAreaNetwork)
        : _value(initial) {}
    [[nodiscard]] NetworkReachability Reachability() const override { return _value.load(); }
    void Set(NetworkReachability value) { _value.store(value); }

private:
    std::atomic<NetworkReachability> _value;
};

} // namespace engine
