/*
 * Turns a scaler's settings and the current screen size into factors between screen pixels and
 * canvas units. Init must run first: it stores the nearest scaler up the hierarchy, and both
 * conversions fetch it through Scaler(), which throws when there is none. Screen size and scaler
 * settings are read on each call, so the factors follow a resize and go stale if a caller keeps
 * them across one.
 */
#include "services/presentation/CanvasInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <stdexcept>

namespace services {

using engine::CanvasScaler;
using engine::ScaleMode;
using engine::ScreenMatchMode;

namespace {

// A zero size (unset reference resolution, no screen yet) converts to 0 rather than infinity.
float Ratio(float a, float b) { return b > 0 ? a / b : 0.f; }

bool IsMatch(const CanvasScaler& s) {
    return s.uiScaleMode == ScaleMode::ScaleWithScreenSize && s.screenMatchMode == ScreenMatchMode::MatchWidthOrHeight;
}

bool IsExpandOrShrink(const CanvasScaler& s) {
    return s.uiScaleMode == ScaleMode::ScaleWithScreenSize &&
           (s.screenMatchMode == ScreenMatchMode::Expand || s.screenMatchMode == ScreenMatchMode::Shrink);
}

engine::Vec2 ScreenSize() {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

// Height of the scaler's canvas in canvas units.
float CanvasHeight(const CanvasScaler& s) {
    const engine::Vec2 screen = ScreenSize();
    // Screen height over scale: 1200 pixels at a scale of 2 make a canvas 600 units high.
    return Ratio(screen.y, s.ScaleFor({static_cast<int>(screen.x), static_cast<int>(screen.y)}));
}

} // namespace

void CanvasInfo::Init(const engine::Component& component) {
    if (canScl) return;
    for (engine::Object* o = component.GetObject(); o; o = o->Parent())
        if (auto* scaler = o->GetComponent<CanvasScaler>()) {
            canScl = scaler;
            return;
        }
    throw std::runtime_error("You must have CanvasScaler in up of hierarchy!");
}

const CanvasScaler& CanvasInfo::Scaler() const {
    const CanvasScaler* s = canScl.Get();
    if (!s) throw std::logic_error("CanvasInfo is used before Init (or its CanvasScaler is gone)");
    return *s;
}

float CanvasInfo::pixels2canvas() const {
    const CanvasScaler& s = Scaler();
    const engine::Vec2 screen = ScreenSize();
    // A factor between 0 and 1 isn't blended here: the nearer axis decides, and 0.5 counts as
    // height. At factor 1, a reference height of 1080 on a 2160-pixel-high screen gives 0.5.
    if (IsMatch(s))
        return s.matchWidthOrHeight >= 0.5f ? Ratio(s.referenceResolution.y, screen.y)
                                            : Ratio(s.referenceResolution.x, screen.x);
    if (IsExpandOrShrink(s)) return Ratio(CanvasHeight(s), screen.y);
    return 0;
}

float CanvasInfo::canvas2pixels() const {
    const CanvasScaler& s = Scaler();
    const engine::Vec2 screen = ScreenSize();
    // The inverse of the ratio in pixels2canvas: 1200 pixels over 600 units gives 2, where that
    // method gives 0.5.
    if (IsExpandOrShrink(s)) return Ratio(screen.y, CanvasHeight(s));
    if (IsMatch(s)) {
        if (s.matchWidthOrHeight == 0) return Ratio(screen.x, s.referenceResolution.x);
        if (s.matchWidthOrHeight == 1) return Ratio(screen.y, s.referenceResolution.y);
        throw std::runtime_error("Code an improved formule for CanvasInfo.canvas2pixels.");
    }
    return 0;
}

} // namespace services
