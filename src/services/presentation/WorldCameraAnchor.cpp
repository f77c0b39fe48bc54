/*
 * Places a target by its anchor's row and column in the camera's view. Update compares the screen
 * ratio and anchor with the last frame's and calls Rebuild only when one has changed.
 */
#include "services/presentation/WorldCameraAnchor.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace services {

BV_REFLECT(WorldCameraAnchor) {
    t.Field("_anchorId", &WorldCameraAnchor::_anchorId);
    t.Field("_camera", &WorldCameraAnchor::_camera);
    t.Field("_transform", &WorldCameraAnchor::_transform, engine::CanBeNull);
}

void WorldCameraAnchor::Update() {
    const int h = engine::Screen::Height();
    // A screen without height counts as square, which avoids a division by zero.
    _screenRatio = h > 0 ? static_cast<float>(engine::Screen::Width()) / h : 1.f;
    if (std::fabs(_screenRatio - _lastScreenRatio) > 0.001f || _anchorId != _lastAnchorId) Rebuild();
    _lastScreenRatio = _screenRatio;
    _lastAnchorId = _anchorId;
}

void WorldCameraAnchor::Rebuild() {
    engine::Camera* cam = _camera.Get();
    if (!cam) return;
    engine::Object* target = _transform ? _transform.Get() : GetObject();
    const float size = cam->orthographicSize;
    const int id = static_cast<int>(_anchorId);
    // The ids run row by row, three to a row, so reordering AnchorId would move the anchors.
    // BottomRight is 8: row 2, column 2, which at size 5 and ratio 1.6 gives x = 8, y = -5.
    const int row = id / 3, col = id % 3;
    const float y = row == 0 ? size : (row == 1 ? 0.f : -size);
    const float x = col == 0 ? -size * _screenRatio : (col == 1 ? 0.f : size * _screenRatio);
    _newPosition = {x, y, target->Position().z};
    target->localPosition = _newPosition;
}

} // namespace services
