#pragma once
// The portrait framing switch: toggles between the normal and the portrait camera framing through
// the animator bool "camSize".
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace services {
class ScreenHub;
}

namespace game {

class CamSize : public engine::Component {
    BV_COMPONENT(CamSize, engine::Component)
public:
    // The first of the engine's screens that is still there, or null.
    [[nodiscard]] static CamSize* Instance();
    engine::Ref<engine::Object> cam; // object with an animator
    bool portret = false;

    // Joins the engine's screens.
    void Construct(services::ScreenHub& screens);

    void Awake() override;
    // Button handler.
    void BtnPortret();
};

} // namespace game
