#pragma once
// TutoPartPressButtonOnScroll: a step that ends when the player presses the decoy laid over one item
// button of a list made at run time (child `numberItem` of `panellItems`); that item's action runs.
// The part listens to the decoy's click itself.
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "game/tutorial/TutoPart.h"

namespace engine {
class Button;
class RectTransform;
} // namespace engine

namespace game {

class TutoPartPressButtonOnScroll : public TutoPart {
    BV_COMPONENT(TutoPartPressButtonOnScroll, TutoPart)
public:
    engine::Ref<engine::Button> fakeButton;
    engine::Ref<engine::Button> originalButton; // found when the step runs
    engine::Ref<engine::RectTransform> panellItems;
    int numberItem = 0;
    engine::Vec3 offset{0, 0, 0};
    float waitTime = 0.5f;

    void StartAction() override;
    void DoAnimation() override;
    void PressFackeButton();

private:
    engine::Routine PointAtItem();
    engine::Subscription _decoyClick;
};

} // namespace game
