#pragma once
// TutoPart: one step of the tutorial as it stands in a scene. While its step runs it shows its hint
// objects and plays its hint (the animator bool named after the step); the kinds below decide how the
// step ends. Registers with the coordinator when it first becomes active, unless the tutorial is
// complete; leaves it when destroyed.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class TutorBrain;

class TutoPart : public engine::Component {
    BV_COMPONENT(TutoPart, engine::Component)
public:
    std::string myName = "none";
    std::vector<engine::Ref<engine::Object>> myObjects;
    engine::Ref<engine::Animator> myAnimator;
    bool iWork = false;
    TutorBrain* brain = nullptr;
    std::set<size_t> validParameters;

    void StartAnimPart();
    engine::Routine WaitEnable(std::function<void()> OnFinish);
    virtual void DoAnimation();
    virtual void StartAction() {}
    void ChangeAnimParam(bool cond);
    void EndAnimPart();
    void endAnimation();
    void SkipTutor() { endAnimation(); }

    void Awake() override;
    void OnDestroy() override;

    // The hash a parameter name is known by in validParameters.
    [[nodiscard]] static size_t NameHash(const std::string& name);

protected:
    // The step's own routine (the wait, then the hint or the scroll): it ends with the step.
    engine::RoutineHandle _run;
    // Enables the animator (when there is one) and sets the hint bool.
    void PlayHint();
};

} // namespace game
