/*
 * Lets an item tile be dragged from a scrolling list onto a doll. The start of a drag settles who
 * owns it: a mostly upward pull on an unlocked tile can lift a floating copy of the icon, and
 * other pulls go to the enclosing scroll view. Later events follow that choice through _forwardTo
 * or _ghost until the drag ends or the tile is disabled.
 */
#include "game/dressup/ItemTileDrag.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/dressup/GameDressUp.h"

#include <cmath>

namespace game {

using namespace engine;

BV_REFLECT(ItemTileDrag) {}

namespace {
// Side of the carried icon, in canvas units.
constexpr float kGhostSize = 190;
} // namespace

ScrollRect* ItemTileDrag::Scroll() const {
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        if (auto* s = o->GetComponent<ScrollRect>()) return s;
    return nullptr;
}

void ItemTileDrag::OnInitializePotentialDrag(PointerEventData& e) {
    if (ScrollRect* s = Scroll()) s->OnInitializePotentialDrag(e);
}

void ItemTileDrag::OnBeginDrag(PointerEventData& e) {
    _forwardTo = nullptr;
    // The drag takes the touch over: the tile stops looking pressed, as under a scroll view.
    if (auto* button = GetComponent<Selectable>()) button->OnPointerUp(e);
    const Vec2 d = e.position - e.pressPosition;
    GameDressUp* screen = GameDressUp::Instance();
    Object* tile = GetObject();
    // Child 0 is the lock overlay: a locked item is opened there, not worn.
    const bool locked = tile->Child(0) && tile->Child(0)->ActiveSelf();
    const Image* icon = nullptr;
    if (Object* i = tile->FindChild("Icon")) icon = i->GetComponent<Image>();
    // Upward movement must strictly exceed sideways movement: (30, 40) can carry the item, while
    // (40, 40) or a downward pull goes to the scroll view.
    if (d.y <= std::fabs(d.x) || locked || !screen || !screen->ActiveDoll() || !icon) {
        if (ScrollRect* s = Scroll()) {
            _forwardTo = s;
            s->OnBeginDrag(e);
        }
        return;
    }
    Canvas* canvas = tile->GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (!root) return;
    Object* ghost = Object::Create("ItemDragGhost", root->GetObject());
    auto* rt = ghost->AddComponent<RectTransform>();
    // Anchoring to the canvas's lower-left corner lets MoveGhost write the scaled pointer position
    // directly.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {kGhostSize, kGhostSize};
    auto* image = ghost->AddComponent<Image>();
    image->sprite = icon->sprite;
    image->color = icon->color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    _ghost = ghost;
    MoveGhost(e.position);
}

void ItemTileDrag::OnDrag(PointerEventData& e) {
    if (ScrollRect* s = _forwardTo.Get()) {
        s->OnDrag(e);
        return;
    }
    MoveGhost(e.position);
}

void ItemTileDrag::OnEndDrag(PointerEventData& e) {
    if (ScrollRect* s = _forwardTo.Get()) {
        _forwardTo = nullptr;
        s->OnEndDrag(e);
        return;
    }
    if (!_ghost) return;
    // Removed before the checks below, so the icon disappears even when nothing can be dropped.
    DropGhost();
    GameDressUp* screen = GameDressUp::Instance();
    if (!screen) return;
    // A tile and its item share an index; the shorter list bounds the search.
    for (size_t i = 0; i < screen->btnItems.size() && i < screen->itemsInSelectedGroup.size(); ++i)
        if (screen->btnItems[i].Get() == GetObject()) {
            screen->DropItemAt(screen->itemsInSelectedGroup[i].Get(), e.position);
            return;
        }
}

// Disabling mid-drag must not leave the icon on the canvas; with both references cleared, later
// drag events do nothing.
void ItemTileDrag::OnDisable() {
    DropGhost();
    _forwardTo = nullptr;
}

void ItemTileDrag::MoveGhost(Vec2 screen) {
    Object* ghost = _ghost.Get();
    if (!ghost) return;
    Canvas* canvas = ghost->Parent() ? ghost->Parent()->GetComponent<Canvas>() : nullptr;
    // Converts screen pixels to canvas units: at scale 2, x = 600 becomes 300. A missing canvas or
    // non-positive scale falls back to 1, avoiding division by zero.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
    if (auto* rt = ghost->GetComponent<RectTransform>()) rt->anchoredPosition = screen * (1.f / scale);
}

void ItemTileDrag::DropGhost() {
    if (Object* ghost = _ghost.Get()) Destroy(ghost);
    _ghost = nullptr;
}

} // namespace game
