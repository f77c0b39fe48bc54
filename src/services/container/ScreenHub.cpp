/*
 * Keeps one flat list with an entry per type a screen answers for.
 */
#include "services/container/ScreenHub.h"

#include <algorithm>

namespace services {

void ScreenHub::Add(std::type_index as, engine::Component& screen, void* target) {
    // Screens gone since they joined make room first.
    std::erase_if(_joined, [](const Joined& j) { return !j.screen; });
    // `target` must already be cast to `as`, because Find casts it straight back from void*.
    _joined.push_back({as, engine::Ref<engine::Component>(&screen), target});
}

void ScreenHub::Leave(const engine::Component& screen) {
    std::erase_if(_joined, [&](const Joined& j) { return !j.screen || j.screen.Get() == &screen; });
}

void* ScreenHub::FindAs(std::type_index as) const {
    // Entries of destroyed screens stay until the next Add or Leave, so they are skipped here.
    for (const Joined& j : _joined)
        if (j.as == as && j.screen) return j.target;
    return nullptr;
}

} // namespace services
