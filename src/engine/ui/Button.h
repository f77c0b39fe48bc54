#pragma once
// Selectable: a control with an interactable flag and a colour-tint look (normal, pressed,
// disabled) on its target graphic. Button: clicked by a press and release over it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
    BV_COMPONENT(Selectable, Component)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.85f, 0.85f, 0.85f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Scale while pressed, a small squash that tells a child the press was felt.
    float pressedScale = 0.95f;

    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsPressed() const { return _pressed; }
    // Real seconds (Time::UnscaledTime) since the control's object last became active. Switching
    // the component alone off and on (a card that lends its click to a long press) is no showing.
    [[nodiscard]] double ShownFor() const;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Awake() override;
    void LateUpdate() override;
    // Subclasses that override it call it first.
    void OnEnable() override;
    void OnDisable() override;

protected:
    [[nodiscard]] Graphic* Target() const;

private:
    bool _pressed = false;
    Vec3 _restScale{1, 1, 1};
    double _shownAt = -1e9;
    bool _hiddenWithObject = true; // went off with its object (or never was on)
};

class Button : public Selectable, public IPointerClickHandler {
    BV_COMPONENT(Button, Selectable)
public:
    Event onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a tap would (tests, the autoplay tool).
    void Press();
};

} // namespace engine
