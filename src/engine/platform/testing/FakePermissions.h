#pragma once
// Runtime permissions for tests: nothing is granted until the test says so, and a request waits
// until the test answers it, as the system dialog would.
#include "engine/platform/Device.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FakePermissions final : public IPermissions {
public:
    [[nodiscard]] bool Has(const std::string& permission) const override;
    // Kept until Answer(permission, ...); `done` is never called from inside Request.
    void Request(const std::string& permission, std::function<void(bool)> done) override;

    void SetGranted(const std::string& permission, bool granted) { _granted[permission] = granted; }
    // The user's answer: sets the granted flag, then calls every waiting request for the
    // permission with it. Returns how many were answered.
    size_t Answer(const std::string& permission, bool granted);

    [[nodiscard]] size_t Pending(const std::string& permission) const;
    // Every permission asked for, in call order (repeats included).
    [[nodiscard]] const std::vector<std::string>& Requested() const { return _requested; }

private:
    std::map<std::string, bool> _granted;
    std::map<std::string, std::vector<std::function<void(bool)>>> _pending;
    std::vector<std::string> _requested;
};

} // namespace engine
