/*
 * Tests a point against the current world's colliders, in the order FindObjectsOfType lists them.
 * Without a world nothing is hit.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace {

bool GoingAway(const Object* o) {
    // Starts at the object itself and climbs to the root, so one ancestor being destroyed rules
    // out the colliders below it.
    for (; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

bool Counts(const Collider2D& c) { return c.IsActiveAndEnabled() && !GoingAway(c.GetObject()); }

} // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world) {
    std::vector<Collider2D*> hits;
    World* w = World::Current();
    if (!w) return hits;
    for (Collider2D* c : w->FindObjectsOfType<Collider2D>())
        if (Counts(*c) && c->OverlapPoint(world)) hits.push_back(c);
    return hits;
}

// Uses the same filter and order as OverlapPointAll but stops at the first hit.
Collider2D* Physics2D::OverlapPoint(Vec2 world) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (Collider2D* c : w->FindObjectsOfType<Collider2D>())
        if (Counts(*c) && c->OverlapPoint(world)) return c;
    return nullptr;
}

} // namespace engine
