#pragma once
// Facts about the device, the network and the host system.
#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace engine {

struct DeviceFacts {
    std::string uniqueId; // stable per device
    std::string model;
    std::string operatingSystem;
    int osLevel = 0; // Android API level on phones; 0 on desktop
    float dpi = 160;
    std::string locale = "en-US";
    RectF safeArea; // pixels, origin bottom-left as the UI uses it; zero size = whole screen
};

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    [[nodiscard]] virtual DeviceFacts Facts() const = 0;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class IReachability {
public:
    virtual ~IReachability() = default;
    [[nodiscard]] virtual NetworkReachability Reachability() const = 0;
};

// Opens addresses in the system's browser or store. Only https:, http:, market: and appmarket:
// addresses are opened; anything else is refused with an error-log line and false.
class IAddressOpener {
public:
    virtual ~IAddressOpener() = default;
    virtual bool Open(const std::string& address) = 0;
};

class IPermissions {
public:
    virtual ~IPermissions() = default;
    [[nodiscard]] virtual bool Has(const std::string& permission) const = 0;
    // Asks for the permission; `done(granted)` is called on the main thread.
    virtual void Request(const std::string& permission, std::function<void(bool)> done) = 0;
};

} // namespace engine
