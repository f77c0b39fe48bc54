/*
 * Keeps the granted flag of a permission apart from the requests waiting on it. Request only logs
 * the call and queues its callback; Answer stores the flag first and then runs the queue, so a
 * callback that calls Has already sees the answer.
 */
#include "engine/platform/testing/FakePermissions.h"

#include <utility>

namespace engine {

bool FakePermissions::Has(const std::string& permission) const {
    const auto it = _granted.find(permission);
    return it != _granted.end() && it->second;
}

void FakePermissions::Request(const std::string& permission, std::function<void(bool)> done) {
    _requested.push_back(permission);
    // Queued even when the permission is already granted, so such a request also needs an Answer.
    _pending[permission].push_back(std::move(done));
}

size_t FakePermissions::Answer(const std::string& permission, bool granted) {
    _granted[permission] = granted;
    // Taken out first: a callback may ask again, and that request waits for the next answer.
    std::vector<std::function<void(bool)>> waiting;
    if (auto it = _pending.find(permission); it != _pending.end()) waiting = std::exchange(it->second, {});
    for (auto& done : waiting)
        if (done) done(granted);
    return waiting.size();
}

size_t FakePermissions::Pending(const std::string& permission) const {
    const auto it = _pending.find(permission);
    return it == _pending.end() ? 0 : it->second.size();
}

} // namespace engine
