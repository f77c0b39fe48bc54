#pragma once
// PanelEase: a panel or pop-up eases in when it is shown and out when it is hidden, so that a young
// child sees where it comes from and where it goes. Shown: the panel fades in while its card grows
// from `fromScale` to full size. Hidden (SetActive(false), however the code closes it): the panel is
// hidden at once as before, so nothing waits on it and no tap reaches it, and a copy of how it
// looked (its pictures and texts only, named "<name>(Closing)", taking no taps) fades and shrinks
// where it stood, then goes. Real time: pop-ups also show over a paused game.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
}

namespace app {

class PanelEase : public engine::Component {
    BV_COMPONENT(PanelEase, engine::Component)
public:
    float duration = 0.25f; // seconds, each way
    float fromScale = 0.85f;
    // The part that grows and shrinks (the card of a dialog); the panel itself when null. The rest (a
    // dimming veil) only fades.
    engine::Ref<engine::Object> content;

    // Easing in now.
    [[nodiscard]] bool Opening() const { return _opening; }
    // The copy easing out after the last hide, or null once it has gone.
    [[nodiscard]] engine::Object* Closing() const { return _closing.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine EaseIn();
    void LeaveClosingCopy();
    engine::Object* Content() const;
    engine::CanvasGroup* Group();
    bool _opening = false;
    engine::Ref<engine::Object> _closing;
};

// Runs the ease-out of a closing copy and removes it at the end.
class PanelEaseOut : public engine::Component {
    BV_COMPONENT(PanelEaseOut, engine::Component)
public:
    float duration = 0.25f;
    float toScale = 0.85f;
    engine::Ref<engine::Object> content;

    void Start() override;

private:
    engine::Routine EaseOut();
};

} // namespace app
