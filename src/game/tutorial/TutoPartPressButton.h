#pragma once
// TutoPartPressButton: a step that ends when the player presses the decoy button laid over the real
// one; the real button's action runs on that press. The part listens to the decoy's click itself.
#include "engine/core/Signal.h"
#include "game/tutorial/TutoPart.h"

namespace engine {
class Button;
}

namespace game {

class TutoPartPressButton : public TutoPart {
    BV_COMPONENT(TutoPartPressButton, TutoPart)
public:
    engine::Ref<engine::Button> fakeButton;
    engine::Ref<engine::Button> originalButton;
    engine::RoutineHandle cor;

    void StartAction() override;
    void PressFackeButton();

private:
    engine::Routine FollowDecoy();
    engine::Subscription _decoyClick;
};

} // namespace game
