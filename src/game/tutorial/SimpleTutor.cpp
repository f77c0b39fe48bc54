/*
 * Runs a single hint and stores that it was finished. Awake switches the hint on, and
 * AnimEventEndOfTutor, called from the animation, switches the same three things off again.
 */
#include "game/tutorial/SimpleTutor.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/persistence/Keys.h"

namespace game {

BV_REFLECT(SimpleTutor) {
    t.Field("areaForClick", &SimpleTutor::areaForClick);
    t.Field("blockingPlane", &SimpleTutor::blockingPlane);
    t.Handler("AnimEventEndOfTutor", &SimpleTutor::AnimEventEndOfTutor);
}

void SimpleTutor::Awake() {
    // Either flag alone rules the hint out. Nothing is switched off on this return, so the objects
    // and the animator keep their authored state.
    if (engine::PlayerPrefs::GetInt(keys::Tutor_Complete, 0) != 0 || engine::PlayerPrefs::GetInt(keys::first_l, 0) != 0)
        return;
    if (areaForClick) areaForClick->SetActive(true);
    if (blockingPlane) blockingPlane->SetActive(true);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

void SimpleTutor::AnimEventEndOfTutor() {
    if (areaForClick) areaForClick->SetActive(false);
    if (blockingPlane) blockingPlane->SetActive(false);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
    // Stored only at the end, so a hint broken off earlier is due again at the next Awake while
    // first_l is still 0.
    engine::PlayerPrefs::SetInt(keys::Tutor_Complete, 1);
}

} // namespace game
