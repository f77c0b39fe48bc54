#pragma once
// SimpleTutor: a one-hint tutorial for a screen that needs only one: on a device where the tutorial
// is not complete and the dress-up screen was never made, it shows a tap area over a blocking plane
// and plays its animation; the animation's last event ends it and stores the tutorial as complete.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class SimpleTutor : public engine::Component {
    BV_COMPONENT(SimpleTutor, engine::Component)
public:
    engine::Ref<engine::Object> areaForClick;
    engine::Ref<engine::Object> blockingPlane;

    void AnimEventEndOfTutor();

    void Awake() override;
};

} // namespace game
