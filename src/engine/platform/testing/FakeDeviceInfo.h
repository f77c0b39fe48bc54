#pragma once
// Device facts for tests: every fact is whatever the test sets.
#include "engine/platform/Device.h"

#include <utility>

namespace engine {

class FakeDeviceInfo final : public IDeviceInfo {
public:
    FakeDeviceInfo() {
        _facts.uniqueId = "00000000-0000-4000-8000-000000000000";
        _facts.model = "TestDevice";
        _facts.operatingSystem = "TestOS 1";
    }
    explicit FakeDeviceInfo(DeviceFacts facts) : _facts(std::move(facts)) {}

    [[nodiscard]] DeviceFacts Facts() const override { return _facts; }
    void SetFacts(DeviceFacts facts) { _facts = std::move(facts); }
    // Change single facts in place: `fake.Edit().locale = "de-DE";`
    [[nodiscard]] DeviceFacts& Edit() { return _facts; }

private:
    DeviceFacts _facts;
};

} // namespace engine
