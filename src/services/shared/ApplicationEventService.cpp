#include "services/shared/ApplicationEventService.h"

#include "engine/core/Engine.h"

namespace services {

Signal<bool> ApplicationEventService::OnAppFocus;

BV_REFLECT(ApplicationEventService) {}

void ApplicationEventService::OnEnable() {
    if (_listener) return;
    _listener = engine::Engine::Get().AddFocusListener([](bool hasFocus) { OnAppFocus.Raise(hasFocus); });
}

void ApplicationEventService::OnDisable() {
    if (!_listener) return;
    if (auto* e = engine::Engine::TryGet()) e->RemoveListener(_listener);
    _listener = 0;
}

ApplicationEventService::~ApplicationEventService() { OnDisable(); }

} // namespace services
