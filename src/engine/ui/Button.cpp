/*
 * Keeps a control's look in step with its state and passes clicks on to onClick. Pointer events
 * set the pressed flag and the scale at once, while the tint is worked out anew in LateUpdate.
 * OnDisable undoes both and notes whether the object itself went away, which tells the next
 * OnEnable whether to restart the clock behind ShownFor.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

BV_REFLECT(Selectable) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic, CanBeNull);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("pressedScale", &Selectable::pressedScale);
}

BV_REFLECT(Button) { t.Field("onClick", &Button::onClick); }

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    // Without an explicit target, a graphic on the same object is used; the result may still be
    // null.
    return GetObject()->GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && IsInteractableInHierarchy(GetObject()); }

void Selectable::Awake() { _restScale = GetObject()->localScale; }

void Selectable::OnEnable() {
    // The flag starts out true, so the first enabling also starts the clock.
    if (_hiddenWithObject) _shownAt = Time::UnscaledTime();
}

double Selectable::ShownFor() const { return Time::UnscaledTime() - _shownAt; }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    // Read again only when not yet pressed: a second finger would otherwise take the squashed
    // scale as the rest scale, and 0.95 would shrink to 0.9025.
    if (!_pressed) _restScale = GetObject()->localScale;
    _pressed = true;
    GetObject()->localScale = _restScale * pressedScale;
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Does not ask IsInteractable, so a control switched off during a press still gets its scale
    // back.
    if (_pressed) GetObject()->localScale = _restScale;
    _pressed = false;
}

void Selectable::OnDisable() {
    _hiddenWithObject = !GetObject()->IsLive() || !GetObject()->ActiveInHierarchy();
    if (_pressed) GetObject()->localScale = _restScale;
    _pressed = false;
    if (Graphic* g = Target()) g->stateTint = {1, 1, 1, 1};
}

void Selectable::LateUpdate() {
    Graphic* g = Target();
    if (!g) return;
    // Not being interactable wins over being pressed.
    if (!IsInteractable())
        g->stateTint = disabledColor;
    else if (_pressed)
        g->stateTint = pressedColor;
    else
        g->stateTint = normalColor;
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::Press() {
    // Takes the same interactable check as a tap, but sends no pointer down or up, so the scale
    // does not change.
    PointerEventData e;
    OnPointerClick(e);
}

} // namespace engine
