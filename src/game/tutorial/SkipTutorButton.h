#pragma once
// SkipTutorButton: ends the tutorial at once. Hides itself (and the objects that go with it) once
// the tutorial is complete.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace game {

class TutorBrain;

class SkipTutorButton : public engine::Component {
    BV_COMPONENT(SkipTutorButton, engine::Component)
public:
    std::vector<engine::Ref<engine::Object>> deactivateObjects;

    void ClickButton();

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowObjects(bool on);
    TutorBrain* _brain = nullptr;
};

} // namespace game
