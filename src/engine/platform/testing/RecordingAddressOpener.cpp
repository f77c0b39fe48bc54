/*
 * Sorts each address into one of two lists by the shared openable-address rule, so a test sees
 * what would have been launched.
 */
#include "engine/platform/testing/RecordingAddressOpener.h"

#include "engine/platform/desktop/AddressRule.h"

namespace engine {

bool RecordingAddressOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        LogRefusedAddress(address);
        _refused.push_back(address);
        return false;
    }
    _opened.push_back(address);
    return true;
}

void RecordingAddressOpener::Clear() {
    _opened.clear();
    _refused.clear();
}

} // namespace engine
