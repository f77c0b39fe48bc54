/*
 * Carries the life of a tutorial step. Awake registers the part, the coordinator calls
 * StartAnimPart when the step is due, WaitEnable holds back until the hint can be seen, and
 * DoAnimation plays it; endAnimation undoes all this. iWork marks the step as running, and _run
 * holds the routine to stop with it.
 */
#include "game/tutorial/TutoPart.h"

#include "engine/anim/Animator.h"
#include "game/tutorial/TutorBrain.h"
#include "services/container/Container.h"

namespace game {

using engine::Object;

BV_REFLECT(TutoPart) {
    t.Field("myName", &TutoPart::myName);
    t.Field("myObjects", &TutoPart::myObjects, engine::CanBeEmpty);
    t.Field("myAnimator", &TutoPart::myAnimator, engine::CanBeNull);
}

size_t TutoPart::NameHash(const std::string& name) { return std::hash<std::string>{}(name); }

void TutoPart::Awake() {
    if (TutorBrain::IsComplete()) return;
    brain = TutorBrain::inst();
    if (!brain) return;
    // If the coordinator is paused on this step, this call already starts it, before StartAction.
    // DoAnimation still comes later, because WaitEnable gives up at least one frame first.
    brain->AddTutoPart(*this);
    StartAction();
}

void TutoPart::OnDestroy() {
    if (brain) brain->RemoveTutoPart(*this);
    brain = nullptr;
}

void TutoPart::StartAnimPart() {
    for (auto& o : myObjects)
        if (o) o->SetActive(true);
    iWork = true;
    _run = StartRoutine(WaitEnable([this] { DoAnimation(); }));
}

engine::Routine TutoPart::WaitEnable(std::function<void()> OnFinish) {
    // With an animator, its object is the one that must be visible; otherwise the part's own
    // object is.
    auto active = [this] {
        Object* o = myAnimator ? myAnimator->GetObject() : GetObject();
        return o && o->ActiveInHierarchy();
    };
    while (!active()) co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Rebuilt on each start from both the declared parameters and those named in state conditions.
    // Until the first start the set is empty, so ChangeAnimParam does nothing.
    validParameters.clear();
    if (myAnimator) {
        for (const auto& p : myAnimator->parameters) validParameters.insert(NameHash(p.name));
        for (const auto& s : myAnimator->states)
            for (const auto& c : s.conditions) validParameters.insert(NameHash(c.parameter));
    }
    // The step may have ended during the wait.
    if (iWork) OnFinish();
}

void TutoPart::DoAnimation() { PlayHint(); }

void TutoPart::PlayHint() {
    if (myAnimator) myAnimator->SetEnabled(true);
    ChangeAnimParam(true);
}

void TutoPart::ChangeAnimParam(bool cond) {
    if (myAnimator && validParameters.count(NameHash(myName))) myAnimator->SetBool(myName, cond);
}

void TutoPart::EndAnimPart() {
    if (iWork) endAnimation();
}

void TutoPart::endAnimation() {
    iWork = false;
    StopRoutine(_run);
    _run = {};
    for (auto& o : myObjects)
        if (o) o->SetActive(false);
    // The bool is reset while the animator is still enabled; PlayHint mirrors this by enabling it
    // before setting the bool.
    ChangeAnimParam(false);
    if (myAnimator) myAnimator->SetEnabled(false);
}

} // namespace game
