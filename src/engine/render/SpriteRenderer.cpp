/*
 * Relates a sprite's pixels to world space, with the sprite's pivot sitting on the object's
 * position. World y grows upwards while sprite pixels count down from the top, so both methods
 * turn the y axis over.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"

#include <cmath>

namespace engine {

BV_REFLECT(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::sprite, CanBeNull);
    t.Field("color", &SpriteRenderer::color);
    t.Field("sortingOrder", &SpriteRenderer::sortingOrder, CanBeNegative);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
}

bool SpriteRenderer::WorldBounds(Vec2& min, Vec2& size) const {
    if (!sprite) return false;
    const Object* o = GetObject();
    const Vec3 s = o->LossyScale();
    const Vec2 p = o->Position().XY();
    const float ppu = sprite->pixelsPerUnit;
    const float w = sprite->rect.w / ppu * std::fabs(s.x), h = sprite->rect.h / ppu * std::fabs(s.y);
    // Pivot in world units from the sprite's bottom-left.
    const float px = sprite->pivot.x / ppu * std::fabs(s.x);
    // A 100x50 sprite at 100 pixels per unit and scale 2 covers 2 by 1 units; with its pivot at
    // (50, 50), px is 1 and py is 0.
    const float py = (sprite->rect.h - sprite->pivot.y) / ppu * std::fabs(s.y);
    min = {p.x - px, p.y - py};
    size = {w, h};
    return true;
}

bool SpriteRenderer::WorldToSpritePixel(Vec2 world, int& px, int& py) const {
    if (!sprite) return false;
    const Object* o = GetObject();
    const Vec2 local = o->InverseTransformPoint(world); // object units, unscaled
    const float ppu = sprite->pixelsPerUnit;
    // With the pivot at (50, 50) and 100 pixels per unit, local (0.25, 0.25) is pixel (75, 25), or
    // (25, 25) with flipX.
    float x = sprite->pivot.x + local.x * ppu * (flipX ? -1.f : 1.f);
    float y = sprite->pivot.y - local.y * ppu * (flipY ? -1.f : 1.f);
    // Floor, not a plain cast: -0.3 must become -1 and be rejected, while a cast would give pixel
    // 0.
    px = static_cast<int>(std::floor(x));
    py = static_cast<int>(std::floor(y));
    return px >= 0 && py >= 0 && px < sprite->rect.w && py < sprite->rect.h;
}

} // namespace engine
