#pragma once
// TutoPartShowOneTimeInCount: a window shown once, on the `startAfterCount`-th activation after the
// tutorial is complete, counted in the store under the window object's name. Not a step.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class TutoPartShowOneTimeInCount : public engine::Component {
    BV_COMPONENT(TutoPartShowOneTimeInCount, engine::Component)
public:
    engine::Ref<engine::Object> tutorWindow;
    int startAfterCount = 2;

    void OnEnable() override;
};

} // namespace game
