#pragma once
// A control's way to the air map: loads the scene "AirMap".
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class AirMapLink : public engine::Component {
    BV_COMPONENT(AirMapLink, engine::Component)
public:
    static constexpr const char* Scene = "AirMap";
    // Button handler.
    void BtnAirMap();
};

} // namespace game
