#pragma once
// Raises OnAppFocus(hasFocus) each time the application gains (true) or loses (false) focus, from
// the window's focus events, while the component is enabled on a live object. One instance lives on
// a scene object that outlives scene changes (the container makes it).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

namespace services {

class ApplicationEventService : public engine::Component {
    BV_COMPONENT(ApplicationEventService, engine::Component)
public:
    static engine::Signal<bool> OnAppFocus;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription _focus;
};

} // namespace services
