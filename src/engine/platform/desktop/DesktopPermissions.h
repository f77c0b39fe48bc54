#pragma once
// Runtime permissions on desktop: there are none to ask for, so everything is granted.
#include "engine/platform/Device.h"

namespace engine {

class DesktopPermissions final : public IPermissions {
public:
    [[nodiscard]] bool Has(const std::string&) const override { return true; }
    // Calls `done(true)` at once, inside this call (on the caller's thread, the main thread).
    void Request(const std::string&, std::function<void(bool)> done) override {
        if (done) done(true);
    }
};

} // namespace engine
