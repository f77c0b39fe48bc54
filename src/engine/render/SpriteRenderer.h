#pragma once
// Draws a sprite at its object's position (the sprite's pivot), scaled by the object's scale and
// rotated with it. Lower sorting orders draw first; equal orders draw in hierarchy order.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <memory>

namespace engine {

class Sprite;

class SpriteRenderer : public Component {
    BV_COMPONENT(SpriteRenderer, Component)
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // World-space bounds (axis-aligned, ignoring rotation): min corner and size.
    [[nodiscard]] bool WorldBounds(Vec2& min, Vec2& size) const;
    // Sprite pixel under a world point, or false when the point is outside the sprite.
    [[nodiscard]] bool WorldToSpritePixel(Vec2 world, int& px, int& py) const;
};

} // namespace engine
