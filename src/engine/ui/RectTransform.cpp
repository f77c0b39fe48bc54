/*
 * Turns anchors, pivot, position and size into rectangles by walking up the parents to the root
 * canvas. Nothing is cached, so each call sees the current fields and pays for the walk. Size
 * leaves out object scales, CanvasRect applies them, and ScreenRect then multiplies by the
 * canvas's scale factor.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

BV_REFLECT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {

// A canvas nested under another one is not a root and is laid out like any other rectangle.
bool IsRootCanvas(const Object* o) {
    return o->GetComponent<Canvas>() && !(o->Parent() && o->Parent()->GetComponentInParent<Canvas>());
}

// The rectangle parent of `o` on a canvas, or null at a canvas root (or below a canvas object
// that has no rectangle of its own: the canvas is the parent then).
RectTransform* ParentRectOf(const Object* o) {
    if (IsRootCanvas(o)) return nullptr;
    // Objects without a rectangle are passed over, so a child is laid out against the nearest
    // ancestor that has one.
    for (Object* p = o->Parent(); p; p = p->Parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
        if (IsRootCanvas(p)) break; // nothing above the canvas lays it out
    }
    return nullptr;
}

Vec2 CumulativeScale(const Object* o, bool includeSelf) {
    Vec2 s{1, 1};
    for (const Object* p = includeSelf ? o : o->Parent(); p; p = p->Parent()) {
        // The root canvas's own scale is left out; its scale factor comes in only with ScreenRect.
        if (IsRootCanvas(p)) break;
        s = {s.x * p->localScale.x, s.y * p->localScale.y};
    }
    return s;
}

} // namespace

Canvas* RectTransform::GetCanvas() const { return GetObject()->GetComponentInParent<Canvas>(); }

Vec2 RectTransform::Size() const {
    const Object* o = GetObject();
    Vec2 ps;
    if (RectTransform* parent = ParentRectOf(o)) {
        ps = parent->Size();
    } else if (IsRootCanvas(o)) {
        // A root canvas sets its own size; its anchors and sizeDelta are ignored.
        return o->GetComponent<Canvas>()->Size();
    } else if (Canvas* c = GetCanvas()) {
        // Same parent as CanvasRect uses: the canvas, when its object has no rectangle.
        ps = c->RootCanvas()->Size();
    } else {
        return sizeDelta;
    }
    // A parent width of 800 with anchors 0.25 to 0.75 and sizeDelta -20 gives 400 - 20 = 380.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

RectF RectTransform::ParentRect() const {
    const Object* o = GetObject();
    if (RectTransform* parent = ParentRectOf(o)) return parent->CanvasRect();
    Canvas* c = GetCanvas();
    // Without a canvas the parent is an empty rectangle, which makes RatioFitter::Apply leave
    // early.
    const Vec2 size = c ? c->RootCanvas()->Size() : Vec2{0, 0};
    return {0, 0, size.x, size.y};
}

RectF RectTransform::LocalRect() const {
    const Vec2 size = Size();
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

RectF RectTransform::CanvasRect() const {
    const Object* o = GetObject();
    if (IsRootCanvas(o)) {
        const Vec2 s = o->GetComponent<Canvas>()->Size();
        return {0, 0, s.x, s.y};
    }
    const RectF p = ParentRect();
    const Vec2 ps = CumulativeScale(o, false);
    // The parent's rectangle already carries its scale, so the anchors are plain fractions of it;
    // only sizeDelta and anchoredPosition still need the factor.
    const Vec2 aMin{p.x + p.w * anchorMin.x, p.y + p.h * anchorMin.y};
    const Vec2 aMax{p.x + p.w * anchorMax.x, p.y + p.h * anchorMax.y};
    Vec2 size{aMax.x - aMin.x + sizeDelta.x * ps.x, aMax.y - aMin.y + sizeDelta.y * ps.y};
    const Vec2 ref{Lerp(aMin.x, aMax.x, pivot.x), Lerp(aMin.y, aMax.y, pivot.y)};
    const Vec2 pivotPos{ref.x + anchoredPosition.x * ps.x, ref.y + anchoredPosition.y * ps.y};
    // The own scale comes after the pivot is placed, so the element grows around it: width 100
    // with a central pivot at x 200 and scale 2 spans 100 to 300.
    size = {size.x * o->localScale.x, size.y * o->localScale.y};
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Vec2 RectTransform::ParentCanvasScale() const { return CumulativeScale(GetObject(), false); }

RectF RectTransform::ScreenRect() const {
    const RectF r = CanvasRect();
    Canvas* c = GetCanvas();
    const float k = c ? c->RootCanvas()->ScaleFactor() : 1.f;
    return {r.x * k, r.y * k, r.w * k, r.h * k};
}

// Corners measured from their anchors: position 10, size 100 and pivot 0.5 give -40 and 60.
Vec2 RectTransform::OffsetMin() const { return anchoredPosition - sizeDelta.Scale(pivot); }
Vec2 RectTransform::OffsetMax() const { return anchoredPosition + sizeDelta.Scale(Vec2{1 - pivot.x, 1 - pivot.y}); }

// Moves the lower left corner and keeps the upper right one. Going from -40 to -20 in that example
// makes the size 80 and the position 20, so the other offset stays 60.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset.Scale(Vec2{1 - pivot.x, 1 - pivot.y});
}

// The mirror case: the position takes the pivot's share of the change, which holds the lower left
// corner still.
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset.Scale(pivot);
}

// The pivot is kept; with no size or position offset it does not affect the unscaled result.
void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

} // namespace engine
