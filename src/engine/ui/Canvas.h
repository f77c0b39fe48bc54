#pragma once
// UI canvas (drawn over the screen) and its scaler. The scaler turns screen pixels into canvas
// units: with ScaleWithScreenSize the canvas keeps its reference resolution, matching width or
// height (blended logarithmically by `matchWidthOrHeight`), or expanding/shrinking to fit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
    BV_COMPONENT(CanvasScaler, Component)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1; // ConstantPixelSize

    // Pixels per canvas unit for a screen of this size.
    [[nodiscard]] float ScaleFor(Vec2i screen) const;
};

class Canvas : public Component {
    BV_COMPONENT(Canvas, Component)
public:
    int sortingOrder = 0;

    // Pixels per canvas unit (from the scaler on the same object; 1 without one).
    [[nodiscard]] float ScaleFactor() const;
    // Canvas size in canvas units.
    [[nodiscard]] Vec2 Size() const;
    [[nodiscard]] Vec2i PixelSize() const;
    // The root canvas of a nested one.
    [[nodiscard]] Canvas* RootCanvas() const;
};

// Fades and blocks a subtree.
class CanvasGroup : public Component {
    BV_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and the hit tests of its children to its rectangle (scroll views).
class RectMask2D : public Component {
    BV_COMPONENT(RectMask2D, Component)
};

} // namespace engine
