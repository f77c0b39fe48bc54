/*
 * Reorders sibling dolls every frame by their distance from a centre object. Update sorts the
 * `dolls` list itself, so its order changes for other readers too.
 */
#include "shell/presentation/SelectionOrdering.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace app {

BV_REFLECT(SelectionOrdering) {
    t.Field("dolls", &SelectionOrdering::dolls);
    t.Field("center", &SelectionOrdering::center);
}

void SelectionOrdering::Update() {
    engine::Object* c = center.Get();
    if (!c) return;
    const engine::Vec3 origin = c->Position();
    auto distance = [&](const engine::Ref<engine::Object>& d) { return engine::Vec3::Distance(d->Position(), origin); };
    // Nearest first; destroyed dolls go to the end and are left out of the ordering.
    std::stable_sort(dolls.begin(), dolls.end(), [&](const auto& x, const auto& y) {
        // A live doll precedes a destroyed one and two destroyed ones count as equal, so distance
        // is only called on live dolls.
        if (!x || !y) return static_cast<bool>(x) && !y;
        return distance(x) < distance(y);
    });
    // For distances 1, 4 and 9, the doll at 9 gets index 0 and the one at 1 gets index 2.
    int index = 0;
    for (auto it = dolls.rbegin(); it != dolls.rend(); ++it)
        if (engine::Object* d = it->Get()) d->SetSiblingIndex(index++);
}

} // namespace app
