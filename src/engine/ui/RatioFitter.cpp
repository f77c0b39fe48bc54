/*
 * Recomputes the size from the parent on enabling and every LateUpdate, overwriting anchors,
 * position and size but not the pivot.
 */
#include "engine/ui/RatioFitter.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

BV_REFLECT(RatioFitter) {
    t.Field("aspectMode", &RatioFitter::aspectMode);
    t.Field("aspectRatio", &RatioFitter::aspectRatio);
}

void RatioFitter::Apply() {
    auto* rt = GetObject()->GetComponent<RectTransform>();
    if (!rt || aspectMode == AspectMode::None || aspectRatio <= 0) return;
    const RectF parent = rt->ParentRect();
    if (parent.w <= 0 || parent.h <= 0) return;
    const bool parentWider = parent.w / parent.h > aspectRatio;
    // For ratio 1 in a 1600x900 parent, enveloping matches the width (1600x1600) and fitting
    // matches the height (900x900).
    const bool matchHeight = aspectMode == AspectMode::EnvelopeParent ? !parentWider : parentWider;
    const Vec2 size = matchHeight ? Vec2{parent.h * aspectRatio, parent.h} : Vec2{parent.w, parent.w / aspectRatio};
    // Joined anchors make sizeDelta the whole size.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = size;
}

} // namespace engine
