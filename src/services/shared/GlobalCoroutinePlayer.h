#pragma once
// The routine host of services that are not scene objects (ad adapters, consent): they resolve it
// from the container and start their waiting and timed routines on it, so that the routines live
// as long as the application. It sits on a scene object that outlives scene changes and has no
// behaviour of its own; use StartRoutine / StopRoutine / StopAllRoutines of Component.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace services {

class GlobalCoroutinePlayer : public engine::Component {
    BV_COMPONENT(GlobalCoroutinePlayer, engine::Component)
};

} // namespace services
