#pragma once
// Orthographic camera: `orthographicSize` is half the view height in world units. Cameras draw in
// order of `depth`; one with a target texture draws there instead of the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <memory>

namespace engine {

class RenderTexture;

enum class CameraClear { SolidColor = 0, DontClear = 1 };

class Camera : public Component {
    BV_COMPONENT(Camera, Component)
public:
    float orthographicSize = 5;
    Color backgroundColor{0.2f, 0.25f, 0.35f, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;
    int cullingMask = -1; // bit per object layer
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" (or the first enabled camera), or null.
    static Camera* Main();
    // Pixel size of what this camera draws into.
    [[nodiscard]] Vec2i PixelSize() const;
    // Screen pixels (origin bottom-left) <-> world.
    [[nodiscard]] Vec2 ScreenToWorldPoint(Vec2 screen) const;
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec2 world) const;
    [[nodiscard]] float PixelsPerWorldUnit() const;
    [[nodiscard]] bool Draws(int layer) const { return (cullingMask >> layer) & 1; }
};

} // namespace engine
