/*
 * Converts between world units and the pixels of whatever the camera draws into, and picks the
 * main camera. Both point conversions share PixelSize and PixelsPerWorldUnit, so they stay
 * inverses of each other; change them together.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTexture.h"

namespace engine {

BV_REFLECT(Camera) {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("depth", &Camera::depth, CanBeZero | CanBeNegative);
    t.Field("cullingMask", &Camera::cullingMask, CanBeNegative);
}

Camera* Camera::Main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->GetObject()->CompareTag("MainCamera")) return c;
        // Remembered as the fallback, while the loop goes on looking for a tagged camera.
        if (!first) first = c;
    }
    return first;
}

Vec2i Camera::PixelSize() const {
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    Engine* e = Engine::TryGet();
    // Without an engine a fixed portrait size keeps the conversions usable.
    return e ? e->ScreenSize() : Vec2i{1080, 1920};
}

float Camera::PixelsPerWorldUnit() const {
    const Vec2i size = PixelSize();
    // Height alone sets the scale: 1920 pixels at size 5 give 1920 / 10 = 192 pixels per unit. A
    // size of zero or less gives 1, which keeps the divisions by this value valid.
    return orthographicSize > 0 ? size.y / (2.f * orthographicSize) : 1.f;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2i size = PixelSize();
    const float ppu = PixelsPerWorldUnit();
    const Vec2 c = GetObject()->Position().XY();
    return {c.x + (screen.x - size.x / 2.f) / ppu, c.y + (screen.y - size.y / 2.f) / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const Vec2i size = PixelSize();
    const float ppu = PixelsPerWorldUnit();
    const Vec2 c = GetObject()->Position().XY();
    return {(world.x - c.x) * ppu + size.x / 2.f, (world.y - c.y) * ppu + size.y / 2.f};
}

} // namespace engine
