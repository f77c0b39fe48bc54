#pragma once
// DollSelection: an older holder of the chosen doll templates, kept for the data that binds it.
// Nothing reads it; its city buttons do nothing.
#include "engine/core/Reflection.h"

namespace services {
class ScreenHub;
}

namespace game {

class DollSelection : public engine::Component {
    BV_COMPONENT(DollSelection, engine::Component)
public:
    // The engine's holder, or null.
    [[nodiscard]] static DollSelection* Instance();
    engine::Ref<engine::Object> girl;
    engine::Ref<engine::Object> boy;

    void BtnDollGirl(engine::Object* doll) { girl = doll; }
    void BtnDollBoy(engine::Object* doll) { boy = doll; }
    void BtnCity() {}
    void BtnOkEnumDoll() {}

    // Joins the engine's screens.
    void Construct(services::ScreenHub& screens);
    void Awake() override;
};

} // namespace game
