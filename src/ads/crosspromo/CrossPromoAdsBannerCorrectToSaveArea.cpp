/*
 * Shifts the banner strip once by the safe-area inset, converted from screen pixels to canvas
 * units.
 */
#include "ads/crosspromo/CrossPromoAdsBannerCorrectToSaveArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace ads {

BV_REFLECT(CrossPromoAdsBannerCorrectToSaveArea) { t.Field("align", &CrossPromoAdsBannerCorrectToSaveArea::align); }

void CrossPromoAdsBannerCorrectToSaveArea::Start() {
    // Has to run before the pixel-to-canvas factor is read below.
    _canvasInfo.Init(*this);
    auto* rect = GetObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::RectF safe = engine::Screen::SafeArea();
    const float k = _canvasInfo.pixels2canvas();
    float y = 0;
    switch (align) {
    case Align::Bottom:
        y = safe.y * k;
        break;
    case Align::Top:
        // With a screen 2400 high, a safe area at y 100 with height 2200 and a factor of 0.5, Top
        // gives -50 and Bottom gives 50.
        y = -(static_cast<float>(engine::Screen::Height()) - (safe.y + safe.h)) * k;
        break;
    default:
        throw std::runtime_error("Can't process value of allign '" + std::string(AlignName(align)) + "'!");
    }
    rect->anchoredPosition = {0, y};
}

} // namespace ads
