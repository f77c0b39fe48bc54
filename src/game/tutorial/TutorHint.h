#pragma once
// TutorHint: the picture hint of a step, for a child who cannot read yet: a soft dim over the whole
// screen with a hole over the target and a pointing hand on it (the animator plays the tap or the
// swipe). The dim around the hole takes the taps, so only the target can be pressed. The target is
// the first active one of `targets`, else child `childIndex` of `panel` (a list made at run time);
// with none active the hint waits hidden.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {
class RectTransform;
}

namespace game {

class TutorHint : public engine::Component {
    BV_COMPONENT(TutorHint, engine::Component)
public:
    std::vector<engine::Ref<engine::RectTransform>> targets;
    engine::Ref<engine::RectTransform> panel;
    int childIndex = 0;
    // The rectangle laid over the target, holding the dim around it and the hand.
    engine::Ref<engine::RectTransform> hole;
    float margin = 0; // canvas units added around the target

    // The rectangle pointed at now, or null.
    [[nodiscard]] engine::RectTransform* CurrentTarget() const;

    void LateUpdate() override;
};

} // namespace game
