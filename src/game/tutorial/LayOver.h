#pragma once
// Lays one UI rectangle exactly over another, wherever each sits in the hierarchy: the decoy
// buttons over the real ones, the hint's hole over its target. Both go by screen pixels, so the
// two may be under different canvases or parents.
namespace engine {
class RectTransform;
}

namespace game {

// Gives `moving` (a rectangle with point anchors) the screen rectangle of `target`, grown by
// `margin` canvas units of `moving` on each side.
void LayOver(engine::RectTransform& moving, const engine::RectTransform& target, float margin = 0);

} // namespace game
