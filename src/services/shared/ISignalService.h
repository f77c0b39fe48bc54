#pragma once
// Network reachability as the services ask for it.
namespace services {

class ISignalService {
public:
    virtual ~ISignalService() = default;
    // True when the device reports the internet reachable (carrier data or a local network).
    [[nodiscard]] virtual bool IsSignalExists() const = 0;
};

// Asks the engine's reachability facility on every read; holds no state. Without that facility
// (some tests) the network counts as not reachable.
class SignalService final : public ISignalService {
public:
    [[nodiscard]] bool IsSignalExists() const override;
};

} // namespace services
