/*
 * Works out how many screen pixels make one canvas unit and, from that, the canvas size in units.
 * Size and ScaleFactor both start from PixelSize, and the scaler is looked up on the outermost
 * canvas, so nested canvases share its scale.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <cmath>

namespace engine {

BV_REFLECT(CanvasScaler) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, CanBeZero);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

BV_REFLECT(Canvas) { t.Field("sortingOrder", &Canvas::sortingOrder, CanBeNegative); }

BV_REFLECT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha, CanBeZero);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

BV_REFLECT(RectMask2D) {}

float CanvasScaler::ScaleFor(Vec2i screen) const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize:
        return scaleFactor;
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    // Keeps zero sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
        // Logarithmic blend, so that 0.5 treats doubling width and halving height alike.
        const float logW = std::log2(sx), logH = std::log2(sy);
        // With a 1080x1920 reference, a 2160x960 screen gives ratios 2 and 0.5, logarithms 1 and
        // -1, and at 0.5 a scale of 1, where a plain average would give 1.25. A match of 0 follows
        // the width alone, 1 the height.
        return std::pow(2.f, Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio leaves the canvas at least as large as the reference on both axes;
        // Shrink takes the larger one, so it is at most as large.
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    }
    // Reached only when screenMatchMode holds a value outside the enum.
    return 1;
}

Canvas* Canvas::RootCanvas() const {
    // Climbs to the top without stopping at the first canvas found, so the outermost wins; with no
    // canvas above, it is this one.
    const Canvas* root = this;
    for (Object* p = GetObject()->Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Vec2i Canvas::PixelSize() const {
    Engine* e = Engine::TryGet();
    // Without an engine, the size equals the scaler's default reference resolution, which gives a
    // scale of 1.
    return e ? e->ScreenSize() : Vec2i{1080, 1920};
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    auto* scaler = root->GetObject()->GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFor(PixelSize()) : 1.f;
}

Vec2 Canvas::Size() const {
    const Vec2i px = PixelSize();
    const float k = ScaleFactor();
    // A 2160x3840 screen at scale 2 is 1080x1920 units.
    return {px.x / k, px.y / k};
}

} // namespace engine
