/*
 * Recomputes one factor for x and y each frame from the screen's ratio, the camera size and the
 * sprite's width in world units. Only the width is fitted; the sprite's height plays no part.
 */
#include "shell/presentation/WorldSpriteFullScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace app {

BV_REFLECT(WorldSpriteFullScreen) {
    t.Field("_spriteSize", &WorldSpriteFullScreen::_spriteSize);
    t.Field("_cameraSize", &WorldSpriteFullScreen::_cameraSize);
    t.Field("_pixelsPerUnit", &WorldSpriteFullScreen::_pixelsPerUnit);
    t.Field("_screenRatio", &WorldSpriteFullScreen::_screenRatio, engine::RuntimeOnly);
    t.Field("_transform", &WorldSpriteFullScreen::_transform, engine::CanBeNull);
    t.Field("_scale", &WorldSpriteFullScreen::_scale);
}

void WorldSpriteFullScreen::Update() {
    const int height = engine::Screen::Height();
    // A zero `_pixelsPerUnit` gives 0 here, which the check below turns away.
    const float spriteUnits = _pixelsPerUnit != 0 ? _spriteSize.x / _pixelsPerUnit : 0;
    // Without a screen or a sprite width there is nothing to fit: an infinite scale would be worse.
    if (height <= 0 || spriteUnits <= 0) return;
    _screenRatio = static_cast<float>(engine::Screen::Width()) / static_cast<float>(height);
    // The camera sees 2 * _cameraSize units in height, and the ratio turns that into width. At
    // ratio 0.5 and size 6.5 that is 6.5 units, so a sprite 13 units wide gets scale 0.5.
    const float s = _screenRatio * 2 * _cameraSize / spriteUnits;
    _scale = {s, s, _scale.z};
    engine::Object* target = _transform ? _transform.Get() : GetObject();
    target->localScale = _scale;
}

} // namespace app
