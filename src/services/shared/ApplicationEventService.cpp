/*
 * Relays the engine's focus events to a static signal, so listeners need no instance.
 */
#include "services/shared/ApplicationEventService.h"

#include "engine/core/Engine.h"

namespace services {

engine::Signal<bool> ApplicationEventService::OnAppFocus;

BV_REFLECT(ApplicationEventService) {}

void ApplicationEventService::OnEnable() {
    // The guard keeps a repeated OnEnable from replacing a live subscription.
    if (!_focus) _focus = engine::Engine::Get().OnFocus().Subscribe([](bool hasFocus) { OnAppFocus.Raise(hasFocus); });
}

void ApplicationEventService::OnDisable() { _focus.Reset(); }

} // namespace services
