/*
 * Works in two passes over the same children, because a centred row needs its total width before
 * the first child can be placed. Inactive children and those without a rectangle take no space.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

BV_REFLECT(HorizontalLayoutGroup) {
    t.Field("spacing", &HorizontalLayoutGroup::spacing, CanBeZero);
    t.Field("paddingLeft", &HorizontalLayoutGroup::paddingLeft, CanBeZero);
    t.Field("centre", &HorizontalLayoutGroup::centre);
}

void HorizontalLayoutGroup::Arrange() {
    Object* o = GetObject();
    float total = 0;
    int count = 0;
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        Object* c = o->Child(i);
        auto* rt = c->GetComponent<RectTransform>();
        if (!c->ActiveSelf() || !rt) continue;
        total += rt->sizeDelta.x;
        ++count;
    }
    // Gaps lie only between children, so an empty row adds none.
    if (count > 1) total += spacing * (count - 1);
    float x = paddingLeft;
    // Replaces the left padding. Two children of 100 with spacing 20 in a width of 500 total 220,
    // so they start at 140 and 260.
    if (centre)
        if (auto* own = o->GetComponent<RectTransform>()) x = (own->Size().x - total) / 2;
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        Object* c = o->Child(i);
        auto* rt = c->GetComponent<RectTransform>();
        if (!c->ActiveSelf() || !rt) continue;
        // With both anchors on one point, sizeDelta.x is the child's full width, as the sums
        // assume.
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->anchoredPosition = {x, 0};
        x += rt->sizeDelta.x + spacing;
    }
}

} // namespace engine
