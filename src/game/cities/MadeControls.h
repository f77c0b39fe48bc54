#pragma once
// Helpers for the controls the city screens make from templates at set-up: a press bound to a
// handler by name (as authored bindings are, so it is copied with the control) and its picture.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace game {

// A press of `control` calls `handler` of the first `component` on `target` with `arg`.
inline void BindPress(engine::Object* control, engine::Object* target, const char* component, const char* handler,
                      engine::HandlerArg arg = {}) {
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button || !target) return;
    engine::EventBinding b;
    b.target = target;
    b.component = component;
    b.handler = handler;
    b.arg = std::move(arg);
    b.where = control->Path();
    button->onClick.bindings.push_back(std::move(b));
}

inline void ShowPicture(engine::Object* o, const std::shared_ptr<engine::Sprite>& sprite) {
    if (auto* image = o ? o->GetComponent<engine::Image>() : nullptr) image->sprite = sprite;
}

} // namespace game
