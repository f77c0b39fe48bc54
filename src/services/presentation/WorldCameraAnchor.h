#pragma once
// Keeps an object at an edge or corner of an orthographic camera's view, in the camera's local
// frame, rebuilding when the screen's aspect changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class Camera;
}

namespace services {

enum class AnchorId {
    TopLeft = 0,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

class WorldCameraAnchor : public engine::Component {
    BV_COMPONENT(WorldCameraAnchor, engine::Component)
public:
    AnchorId _anchorId = AnchorId::MiddleCenter;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Object> _transform;
    engine::Vec3 _newPosition;
    float _screenRatio = 0;
    float _lastScreenRatio = 15478; // any first frame rebuilds
    AnchorId _lastAnchorId = AnchorId::MiddleCenter;

    void Update() override;
    void Rebuild();
};

} // namespace services
