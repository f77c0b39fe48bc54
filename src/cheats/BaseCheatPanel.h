#pragma once
// Base of every page the cheat tool bar opens. A panel is made from its template under
// "CheatPanels" through the container (so its services are injected before it wakes) and lives
// until another panel is opened; opening and closing only show and hide it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace cheats {

class BaseCheatPanel : public engine::Component {
    BV_COMPONENT(BaseCheatPanel, engine::Component)
public:
    virtual void Open();
    virtual void Close();
};

} // namespace cheats
