/*
 * Scales and lowers its object each frame by its distance to `centr`, after taking sibling index 2
 * at the start.
 */
#include "game/dressup/DistanceToCentr.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace game {

BV_REFLECT(DistanceToCentr) {
    t.Field("centr", &DistanceToCentr::centr);
    t.Field("m_IndexNumber", &DistanceToCentr::m_IndexNumber, engine::RuntimeOnly);
    t.Field("dist", &DistanceToCentr::dist, engine::RuntimeOnly);
}

void DistanceToCentr::Start() {
    m_IndexNumber = 2;
    GetObject()->SetSiblingIndex(2);
}

void DistanceToCentr::Update() {
    if (!centr) return;
    engine::Object* o = GetObject();
    dist = engine::Vec2::Distance(centr->Position().XY(), o->Position().XY());
    // Full effect within 32 units, then fading with distance: at 64, k is 0.5, the scale 1.4 and y
    // -116.
    const float k = dist > 0 ? std::clamp(32.f / dist, 0.f, 1.f) : 1.f;
    const float s = 1.3f + (1.5f - 1.3f) * k;
    o->localScale = {s, s, 1};
    o->localPosition.y = -92.f + (-140.f + 92.f) * k;
}

} // namespace game
