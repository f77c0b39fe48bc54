#pragma once
// UI rectangle of an object under a canvas: anchors (normalised in the parent's rectangle), pivot
// (normalised in its own), anchored position (pivot relative to the anchor reference point) and size
// delta (size beyond the anchors' span). Canvas units, origin bottom-left, y up. The object's local
// scale scales the rectangle about its pivot.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
    BV_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Offsets of the rectangle's corners from the anchor corners (as inspectors show them).
    [[nodiscard]] Vec2 OffsetMin() const;
    [[nodiscard]] Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Rectangle in the parent's space before this object's scale: x, y bottom-left, canvas units.
    [[nodiscard]] RectF LocalRect() const;
    // Rectangle in canvas units, scales of this object and its ancestors applied.
    [[nodiscard]] RectF CanvasRect() const;
    // Rectangle in screen pixels, origin bottom-left.
    [[nodiscard]] RectF ScreenRect() const;
    // Size in canvas units without scale (rect.size).
    [[nodiscard]] Vec2 Size() const;
    // The canvas this rectangle is laid out on (nearest Canvas above, self included).
    [[nodiscard]] Canvas* GetCanvas() const;
    // Stretches over the whole parent.
    void StretchToParent();
    // The parent's rectangle in canvas units (the canvas itself for a canvas root).
    [[nodiscard]] RectF ParentRect() const;
    // Canvas units per unit of anchoredPosition and sizeDelta (the scales of the ancestors below
    // the root canvas): what a control divides a canvas-unit movement by to move this rectangle.
    [[nodiscard]] Vec2 ParentCanvasScale() const;
};

} // namespace engine
