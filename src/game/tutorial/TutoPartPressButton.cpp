/*
 * Keeps a decoy button over a real one and turns a press on the decoy into the real action plus a
 * step forward. StartAction connects the click and starts FollowDecoy, which tracks the real
 * button until the tutorial is complete. That routine is held in cor, not _run, so it goes on when
 * endAnimation ends the step.
 */
#include "game/tutorial/TutoPartPressButton.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/LayOver.h"
#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(TutoPartPressButton) {
    t.Field("fakeButton", &TutoPartPressButton::fakeButton);
    t.Field("originalButton", &TutoPartPressButton::originalButton);
    t.Handler("PressFackeButton", &TutoPartPressButton::PressFackeButton);
}

namespace {
void PlaceOver(engine::Button* fake, engine::Button* original) {
    if (!fake || !original) return;
    auto* moving = fake->GetObject()->GetComponent<engine::RectTransform>();
    auto* target = original->GetObject()->GetComponent<engine::RectTransform>();
    if (moving && target) LayOver(*moving, *target);
}
} // namespace

void TutoPartPressButton::StartAction() {
    // The subscription is kept in a member, as the listener captures this part.
    if (fakeButton) _decoyClick = fakeButton->onClick.AddListener([this] { PressFackeButton(); });
    PlaceOver(fakeButton.Get(), originalButton.Get());
    cor = StartRoutine(FollowDecoy());
}

engine::Routine TutoPartPressButton::FollowDecoy() {
    while (!TutorBrain::IsComplete()) {
        engine::Object* decoy = fakeButton ? fakeButton->GetObject() : nullptr;
        // Goes by the decoy's visibility and not by iWork: the animator is on while the decoy is
        // shown and off while it is hidden.
        if (decoy && decoy->ActiveInHierarchy()) {
            // The real button may have moved with its layout since the last frame.
            PlaceOver(fakeButton.Get(), originalButton.Get());
            if (myAnimator && !myAnimator->Enabled()) {
                myAnimator->SetEnabled(true);
                // The bool is set again whenever the animator comes back on, so the hint for this
                // step resumes.
                ChangeAnimParam(true);
            }
        } else if (myAnimator && myAnimator->Enabled()) {
            myAnimator->SetEnabled(false);
        }
        co_await engine::NextFrame();
    }
}

void TutoPartPressButton::PressFackeButton() {
    // The real action runs before the step advances, so a part that registers during it is already
    // listed when NextStep looks for the next one.
    if (originalButton) originalButton->onClick.Invoke();
    // A decoy pressed outside its step does what the real button does and advances nothing.
    if (brain && iWork) brain->NextStep();
    cor = {};
}

} // namespace game
