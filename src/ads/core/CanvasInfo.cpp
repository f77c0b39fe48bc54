/*
 * Converts between screen pixels and canvas units, using the canvas scaler that Init finds above a
 * component. Without a scaler both conversions return 0, so check the result before dividing by
 * it.
 */
#include "ads/core/CanvasInfo.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace ads {

void CanvasInfo::Init(const engine::Component& component) {
    if (canScl) return;
    for (engine::Object* o = component.GetObject(); o; o = o->Parent()) {
        if (auto* scaler = o->GetComponent<engine::CanvasScaler>()) {
            canScl = scaler;
            return;
        }
    }
    throw std::runtime_error("You must have CanvasScaler in up of hierarchy!");
}

namespace {
float CanvasHeight(const engine::CanvasScaler& scaler) {
    // The size of the canvas itself comes first; the reference height is used only when the
    // scaler's object has no canvas.
    if (auto* canvas = scaler.GetObject()->GetComponent<engine::Canvas>()) return canvas->Size().y;
    return scaler.referenceResolution.y;
}
} // namespace

float CanvasInfo::pixels2canvas() const {
    const engine::CanvasScaler* s = canScl.Get();
    if (!s) return 0;
    const float screenW = static_cast<float>(engine::Screen::Width());
    const float screenH = static_cast<float>(engine::Screen::Height());
    if (screenW <= 0 || screenH <= 0) return 0;
    switch (s->screenMatchMode) {
        case engine::ScreenMatchMode::MatchWidthOrHeight:
            // One axis decides: a factor of 0.3 uses the width, 0.5 and above the height. With
            // factor 0 and a reference width of 1080, a screen 540 pixels wide gives 2 units per
            // pixel.
            return s->matchWidthOrHeight >= 0.5f ? s->referenceResolution.y / screenH
                                                 : s->referenceResolution.x / screenW;
        case engine::ScreenMatchMode::Expand:
        case engine::ScreenMatchMode::Shrink:
            return CanvasHeight(*s) / screenH;
    }
    return 0;
}

float CanvasInfo::canvas2pixels() const {
    const engine::CanvasScaler* s = canScl.Get();
    if (!s) return 0;
    const float screenW = static_cast<float>(engine::Screen::Width());
    const float screenH = static_cast<float>(engine::Screen::Height());
    switch (s->screenMatchMode) {
        case engine::ScreenMatchMode::Expand:
        case engine::ScreenMatchMode::Shrink: {
            const float h = CanvasHeight(*s);
            // A canvas of zero height gives 0 here instead of a division by zero.
            return h > 0 ? screenH / h : 0;
        }
        case engine::ScreenMatchMode::MatchWidthOrHeight:
            // The inverse of pixels2canvas: 540 pixels over a reference width of 1080 give 0.5
            // pixels per unit.
            if (s->matchWidthOrHeight == 0) return screenW / s->referenceResolution.x;
            if (s->matchWidthOrHeight == 1) return screenH / s->referenceResolution.y;
            throw std::runtime_error("Code an improved formule for CanvasInfo.canvas2pixels.");
    }
    return 0;
}

} // namespace ads
