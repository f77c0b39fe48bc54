/*
 * Turns changes of the enabled flag into paired OnEnable and OnDisable calls, and ties routines to
 * the component that starts them. The hooks run here only for an awoken component whose object is
 * live and active in the hierarchy; otherwise just the flag changes. Routine calls go to the
 * current RoutineScheduler with the component as owner, which is what StopAll goes by.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
    if (RoutineScheduler* s = RoutineScheduler::Current()) s->StopAll(this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_object || !_object->IsLive() || !_object->ActiveInHierarchy() || !_awoken) return;
    if (enabled && !_enableCalled) {
        // Set before the hook runs, so an OnEnable that disables its own component still gets the
        // matching OnDisable from the nested call.
        _enableCalled = true;
        OnEnable();
        if (!_started)
            if (World* w = World::Current()) w->QueueStart(this);
    } else if (!enabled && _enableCalled) {
        _enableCalled = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object && _object->IsLive() && _object->ActiveInHierarchy() && !_destroying;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    RoutineScheduler* s = RoutineScheduler::Current();
    if (!s) {
        Log::Error("No routine scheduler: " + Type().name + " can't start a routine");
        return {};
    }
    if (!_object || !_object->IsLive() || !_object->ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because '" + (_object ? _object->Path() : std::string("?")) +
                   "' is inactive (" + Type().name + ")");
        return {};
    }
    return s->Start(std::move(routine), this, Type().name + " on '" + _object->Path() + "'");
}

void Component::StopRoutine(RoutineHandle handle) {
    if (RoutineScheduler* s = RoutineScheduler::Current()) s->Stop(handle);
}

void Component::StopAllRoutines() {
    if (RoutineScheduler* s = RoutineScheduler::Current()) s->StopAll(this);
}

} // namespace engine
