#pragma once
// 2D colliders for point queries (taps on sprites): a box in the object's local space, and a collider
// that hits where the object's sprite is opaque enough. A collider on an object scaled to zero on
// either axis covers nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Collider2D : public Component {
    BV_COMPONENT(Collider2D, Component)
public:
    // The world point lies inside the collider (enabled or not; Physics2D skips disabled ones).
    [[nodiscard]] virtual bool OverlapPoint(Vec2 world) const = 0;
};

// A rectangle of `size` centred at `offset`, both in the object's local units, so it moves, scales
// and turns with the object. Edges count as inside.
class BoxCollider2D : public Collider2D {
    BV_COMPONENT(BoxCollider2D, Collider2D)
public:
    Vec2 offset{0, 0};
    Vec2 size{1, 1};
    [[nodiscard]] bool OverlapPoint(Vec2 world) const override;
};

// Hits where the pixel of the SpriteRenderer's sprite (same object) under the point has an alpha of
// at least alphaThreshold x 255. Nothing without a renderer or a sprite.
class SpriteAlphaCollider : public Collider2D {
    BV_COMPONENT(SpriteAlphaCollider, Collider2D)
public:
    float alphaThreshold = 0.5f;
    [[nodiscard]] bool OverlapPoint(Vec2 world) const override;
};

} // namespace engine
