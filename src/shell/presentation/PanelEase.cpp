/*
 * Animates alpha and scale when a panel is shown or hidden. OnEnable sets the starting look and
 * runs EaseIn. OnDisable restores the full look, but when only the panel itself was switched off
 * it first has LeaveClosingCopy build a lookalike, which PanelEaseOut fades and destroys. The copy
 * must be taken before the reset, so that a panel closed halfway through opening leaves from the
 * look it had reached.
 */
#include "shell/presentation/PanelEase.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "services/presentation/Animate.h"
#include "services/presentation/Easing.h"

#include <string>
#include <vector>

namespace app {

using namespace engine;

BV_REFLECT(PanelEase) {
    t.Field("duration", &PanelEase::duration, CanBeZero);
    t.Field("fromScale", &PanelEase::fromScale);
    t.Field("content", &PanelEase::content, CanBeNull);
}

BV_REFLECT(PanelEaseOut) {
    t.Field("duration", &PanelEaseOut::duration, CanBeZero);
    t.Field("toScale", &PanelEaseOut::toScale);
    t.Field("content", &PanelEaseOut::content, CanBeNull);
}

namespace {

void SetScale(Object* o, float k) {
    if (o) o->localScale = {k, k, 1};
}

// What a closing copy keeps: what draws and where, nothing that acts.
bool Drawn(const Component& c) {
    // RectTransform and CanvasGroup draw nothing themselves, but they hold the layout and the
    // alpha that the ease-out starts from; RectMask2D keeps the content clipped as it was.
    return dynamic_cast<const Graphic*>(&c) || dynamic_cast<const RectTransform*>(&c) ||
           dynamic_cast<const CanvasGroup*>(&c) || dynamic_cast<const RectMask2D*>(&c);
}

} // namespace

Object* PanelEase::Content() const { return content ? content.Get() : GetObject(); }

CanvasGroup* PanelEase::Group() {
    auto* group = GetComponent<CanvasGroup>();
    return group ? group : GetObject()->AddComponent<CanvasGroup>();
}

void PanelEase::OnEnable() {
    _opening = true;
    // Set here rather than left to the routine, so the panel does not depend on the animation's
    // first step to start out hidden and small.
    Group()->alpha = 0;
    SetScale(Content(), fromScale);
    StartRoutine(EaseIn());
}

Routine PanelEase::EaseIn() {
    CanvasGroup* group = Group();
    Object* grown = Content();
    const float from = fromScale;
    co_await services::Animate::DoRealTime(duration, [group, grown, from](float, float t) {
        // With `from` at 0.85 the scale is 0.85 + 0.15 * Back::Out(t). That curve passes 1 before
        // it settles, so the card briefly grows beyond full size.
        group->alpha = services::Easing::Cubic::Out(t);
        SetScale(grown, from + (1 - from) * services::Easing::Back::Out(t));
    });
    group->alpha = 1;
    SetScale(grown, 1);
    _opening = false;
}

void PanelEase::OnDisable() {
    Object* self = GetObject();
    // Hidden by the code (not with its screen, nor being destroyed): the closing copy shows it go.
    const bool hidden = !self->ActiveSelf() && !self->IsDestroying() && self->Parent() &&
                        self->Parent()->ActiveInHierarchy() && duration > 0;
    if (hidden) LeaveClosingCopy();
    _opening = false;
    Group()->alpha = 1;
    SetScale(Content(), 1);
}

void PanelEase::LeaveClosingCopy() {
    Object* self = GetObject();
    // The content's place in the tree, to find its copy.
    std::vector<size_t> path;
    // Climbs from the content to the panel and puts each sibling index in front, so the path reads
    // downwards: {0, 2} means child 2 of child 0. It stays empty when the panel is its own
    // content.
    for (const Object* o = Content(); o && o != self; o = o->Parent())
        path.insert(path.begin(), static_cast<size_t>(o->SiblingIndex()));
    // The copy is stripped while detached, so that no behaviour, this PanelEase included, comes
    // along into the scene.
    std::unique_ptr<Object> look = InstantiateDetached(*self);
    look->Walk([](Object& o) {
        // Collected first and destroyed afterwards, because destroying at once would change the
        // component list during the loop over it.
        std::vector<Component*> acting;
        for (const auto& c : o.Components())
            if (!Drawn(*c)) acting.push_back(c.get());
        for (Component* c : acting) Destroy(c); // outside a scene: at once
        o.SetName(o.Name() + "(Closing)");
    });
    Object* copy = Instantiate(*look, self->Parent(), false);
    copy->SetName(self->Name() + "(Closing)");
    copy->SetSiblingIndex(self->SiblingIndex() + 1);
    auto* group = copy->GetComponent<CanvasGroup>();
    if (!group) group = copy->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    Object* shrunk = copy;
    // Follows the path down the copy. A child that is not there turns `shrunk` null, and the whole
    // copy shrinks instead.
    for (size_t index : path) shrunk = shrunk && index < shrunk->ChildCount() ? shrunk->Child(index) : nullptr;
    auto* out = copy->AddComponent<PanelEaseOut>();
    out->duration = duration;
    out->toScale = fromScale;
    out->content = shrunk ? shrunk : copy;
    // Activated last, once PanelEaseOut has its duration, scale and content, since its Start
    // launches the routine that reads them.
    copy->SetActive(true);
    _closing = copy;
}

void PanelEaseOut::Start() { StartRoutine(EaseOut()); }

Routine PanelEaseOut::EaseOut() {
    auto* group = GetComponent<CanvasGroup>();
    Object* shrunk = content ? content.Get() : GetObject();
    // Starts from the look the copy came with: closed at scale 0.9 and alpha 0.5, it goes to
    // `toScale` and 0 from there without a jump.
    const float start = shrunk->localScale.x, startAlpha = group ? group->alpha : 1.f;
    const float to = toScale;
    co_await services::Animate::DoRealTime(duration, [group, shrunk, start, startAlpha, to](float, float t) {
        if (group) group->alpha = startAlpha * (1 - services::Easing::Cubic::In(t));
        SetScale(shrunk, start + (to - start) * services::Easing::Quadratic::In(t));
    });
    Destroy(GetObject());
}

} // namespace app
