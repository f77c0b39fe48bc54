/*
 * Advances the tutorial on the animation's closing call, ignoring a call that comes when the step
 * is not running.
 */
#include "game/tutorial/TutoPartShowAnimUntilEnd.h"

#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(TutoPartShowAnimUntilEnd) { t.Handler("EndAnimation", &TutoPartShowAnimUntilEnd::EndAnimation); }

void TutoPartShowAnimUntilEnd::EndAnimation() {
    if (brain && iWork) brain->NextStep();
}

} // namespace game
