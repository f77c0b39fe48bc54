#pragma once
// Address opener for tests: applies the same rule as the desktop opener and records instead of
// launching anything.
#include "engine/platform/Device.h"

#include <string>
#include <vector>

namespace engine {

class RecordingAddressOpener final : public IAddressOpener {
public:
    bool Open(const std::string& address) override;

    // Addresses that passed the rule, in call order.
    [[nodiscard]] const std::vector<std::string>& Opened() const { return _opened; }
    // Addresses that were refused (and logged), in call order.
    [[nodiscard]] const std::vector<std::string>& Refused() const { return _refused; }
    void Clear();

private:
    std::vector<std::string> _opened;
    std::vector<std::string> _refused;
};

} // namespace engine
