#pragma once
// Point queries over the colliders of the live scenes.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Collider2D;

class Physics2D {
public:
    // Every enabled collider on an active live object (not being destroyed) that contains the point,
    // in hierarchy order: the active scene's roots first, then the persistent scene's; an object
    // before its children; an object's colliders in component order.
    [[nodiscard]] static std::vector<Collider2D*> OverlapPointAll(Vec2 world);
    // The first of those, or null.
    [[nodiscard]] static Collider2D* OverlapPoint(Vec2 world);
};

} // namespace engine
