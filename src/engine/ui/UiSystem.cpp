/*
 * Draws the canvases and finds the graphics under a pointer, by two recursive walks over the same
 * object trees. Both start from RootCanvases and hand the mask rectangle down by value, so a mask
 * affects its own object and descendants but not its siblings. Drawing goes back to front and hit
 * collection front to back, so a change of order in one has to be matched in the other.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

std::vector<Canvas*> RootCanvases(World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        // The search starts at the parent so that a canvas does not find itself. A nested canvas
        // is reached through the tree above it; listing it too would draw it twice.
        if (c->GetObject()->Parent() && c->GetObject()->Parent()->GetComponentInParent<Canvas>()) continue;
        roots.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

std::optional<RectF> Intersect(std::optional<RectF> clip, RectF r) {
    if (!clip) return r;
    const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    const float x1 = std::min(clip->x + clip->w, r.x + r.w), y1 = std::min(clip->y + clip->h, r.y + r.h);
    // Rectangles that do not overlap give size 0, which hides everything, whereas an empty
    // optional means no clipping. A clip from 0 to 100 and a rectangle from 80 to 130 leave 80 to
    // 100.
    return RectF{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Screen rect (bottom-left origin) to device pixels (top-left origin).
RectF ToDevice(RectF r, int screenH) { return {r.x, screenH - r.y - r.h, r.w, r.h}; }

void DrawNode(Object& o, Renderer& renderer, float alpha, std::optional<RectF> clip, int screenH) {
    if (!o.ActiveSelf() || o.IsDestroying()) return;
    // Group alphas multiply on the way down: 0.5 inside 0.5 draws at 0.25.
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
    // Skips the whole subtree, since no child can raise the alpha again.
    if (alpha <= 0.001f) return;
    auto* rt = o.GetComponent<RectTransform>();
    if (rt) {
        if (auto* m = o.GetComponent<RectMask2D>(); m && m->Enabled()) clip = Intersect(clip, rt->ScreenRect());
        IRenderDevice* device = renderer.Device();
        bool clipped = false;
        for (const auto& c : o.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->Enabled()) continue;
            const RectF screen = rt->ScreenRect();
            if (clip) {
                const RectF d = ToDevice(*clip, screenH);
                if (d.w <= 0 || d.h <= 0) continue;
                device->SetClip(RectI{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w + 0.5f),
                                      static_cast<int>(d.h + 0.5f)});
                clipped = true;
            }
            g->Draw(renderer, ToDevice(screen, screenH), alpha);
        }
        // The clip is device state: left set, it would also cut later nodes that have none.
        if (clipped) device->SetClip(std::nullopt);
    }
    // An object without a RectTransform draws nothing itself, but its children are still visited.
    for (size_t i = 0; i < o.ChildCount(); ++i) DrawNode(*o.Child(i), renderer, alpha, clip, screenH);
}

void CollectHits(Object& o, Vec2 p, std::optional<RectF> clip, std::vector<Graphic*>& out) {
    if (!o.ActiveSelf() || o.IsDestroying()) return;
    // Takes the whole subtree out of hit testing.
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return;
    auto* rt = o.GetComponent<RectTransform>();
    if (rt)
        if (auto* m = o.GetComponent<RectMask2D>(); m && m->Enabled()) clip = Intersect(clip, rt->ScreenRect());
    // Children draw over their parent: they are hit first.
    for (size_t i = o.ChildCount(); i-- > 0;) CollectHits(*o.Child(i), p, clip, out);
    if (!rt) return;
    // Tested after the children, so a child reaching outside its parent's rectangle can still be
    // hit.
    if (clip && !clip->Contains(p)) return;
    if (!rt->ScreenRect().Contains(p)) return;
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->Enabled() && g->raycastTarget) {
            out.push_back(g);
            // One entry per object is enough, even with several graphics on it.
            break;
        }
    }
}

} // namespace

void DrawCanvases(World& world, Renderer& renderer) {
    if (!renderer.Device()) return;
    const int screenH = renderer.OutputSize().y;
    for (Canvas* c : RootCanvases(world)) DrawNode(*c->GetObject(), renderer, 1.f, std::nullopt, screenH);
}

std::vector<Graphic*> RaycastUi(World& world, Vec2 screen) {
    std::vector<Graphic*> hits;
    auto roots = RootCanvases(world);
    // The canvas drawn last lies on top, so its hits come first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        CollectHits(*(*it)->GetObject(), screen, std::nullopt, hits);
    return hits;
}

bool IsInteractableInHierarchy(const Object* object) {
    // One enabled group with interactable off is enough, at any level; a group further down cannot
    // lift it. A null object counts as interactable.
    for (const Object* o = object; o; o = o->Parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
    return true;
}

} // namespace engine
