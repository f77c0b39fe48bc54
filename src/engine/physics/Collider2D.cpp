/*
 * Decides whether a world point hits a collider, by a box test in the object's local space or by
 * the alpha of the sprite pixel under the point. Both tests first give up on a missing or
 * flattened object, then map the point into their own space.
 */
#include "engine/physics/Collider2D.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

BV_REFLECT(Collider2D) {}

BV_REFLECT(BoxCollider2D) {
    t.Field("offset", &BoxCollider2D::offset);
    t.Field("size", &BoxCollider2D::size);
}

BV_REFLECT(SpriteAlphaCollider) { t.Field("alphaThreshold", &SpriteAlphaCollider::alphaThreshold, CanBeZero); }

namespace {
// The inverse transform of a flattened object maps every point onto its axis: it covers nothing.
bool Flattened(const Object& o) {
    const Vec3 s = o.LossyScale();
    return s.x == 0 || s.y == 0;
}
} // namespace

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    const Object* o = GetObject();
    if (!o || Flattened(*o)) return false;
    const Vec2 local = o->InverseTransformPoint(world) - offset;
    // The absolute size makes a negative one cover the same box: size.x -2 accepts local x from -1
    // to 1.
    return std::fabs(local.x) <= std::fabs(size.x) / 2 && std::fabs(local.y) <= std::fabs(size.y) / 2;
}

bool SpriteAlphaCollider::OverlapPoint(Vec2 world) const {
    const Object* o = GetObject();
    if (!o || Flattened(*o)) return false;
    const auto* renderer = o->GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite) return false;
    int px = 0, py = 0;
    if (!renderer->WorldToSpritePixel(world, px, py)) return false;
    // A threshold of 0.5 gives 127.5, so alpha 128 hits and 127 misses.
    return renderer->sprite->AlphaAt(px, py) >= alphaThreshold * 255.f;
}

} // namespace engine
