#pragma once
// The portrait framing switch: toggles between the normal and the portrait camera framing through
// the animator bool "camSize".
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class CamSize : public engine::Component {
    BV_COMPONENT(CamSize, engine::Component)
public:
    static inline engine::Ref<CamSize> Instance;
    engine::Ref<engine::Object> cam; // object with an animator
    bool portret = false;

    void Awake() override;
    void OnDestroy() override;
    // Button handler.
    void BtnPortret();
};

} // namespace game
