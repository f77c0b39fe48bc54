/*
 * Fits one rectangle to another by way of screen pixels, in two stages: first the size, then the
 * position, measured on the resized rectangle.
 */
#include "game/tutorial/LayOver.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace game {

void LayOver(engine::RectTransform& moving, const engine::RectTransform& target, float margin) {
    const engine::Canvas* canvas = moving.GetCanvas();
    const float k = canvas ? canvas->RootCanvas()->ScaleFactor() : 1.f;
    const engine::Vec2 ps = moving.ParentCanvasScale();
    const engine::Vec3 own = moving.GetObject()->localScale;
    // Screen pixels per unit of sizeDelta and of anchoredPosition.
    const engine::Vec2 perSize{k * ps.x * own.x, k * ps.y * own.y};
    // A rectangle's own scale stretches its size but not its position, so it is left out here.
    // With k 2, parent scale 1, own scale 0.5 and no margin, a target 100 pixels wide gives a size
    // of 100, and a shift of 30 pixels gives a move of 15.
    const engine::Vec2 perMove{k * ps.x, k * ps.y};
    // A scale near zero would blow up the divisions below, so the rectangle stays as it was.
    if (std::abs(perSize.x) < 1e-6f || std::abs(perSize.y) < 1e-6f) return;
    const engine::RectF to = target.ScreenRect();
    moving.sizeDelta = {to.w / perSize.x + 2 * margin, to.h / perSize.y + 2 * margin};
    // Read after the resize, because growing about an off-centre pivot moves the centre.
    const engine::RectF now = moving.ScreenRect();
    const engine::Vec2 delta = to.Center() - now.Center();
    moving.anchoredPosition += engine::Vec2{delta.x / perMove.x, delta.y / perMove.y};
}

} // namespace game
