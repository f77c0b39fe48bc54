#pragma once
// Scales a world sprite so that it spans the screen's width under an orthographic camera of size
// `_cameraSize`, every frame (the screen may turn). The scale goes to `_transform`, or to the own
// object when that is not set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace app {

class WorldSpriteFullScreen : public engine::Component {
    BV_COMPONENT(WorldSpriteFullScreen, engine::Component)
public:
    engine::Vec2 _spriteSize; // sprite size in pixels
    float _cameraSize = 6.5f;
    float _pixelsPerUnit = 100;
    float _screenRatio = 0; // width / height of the last frame
    engine::Ref<engine::Object> _transform;
    engine::Vec3 _scale{1, 1, 1}; // the last applied scale; its z is kept

    void Update() override;
};

} // namespace app
