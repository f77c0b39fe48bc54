#include "game/tutorial/SkipTutorButton.h"

#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(SkipTutorButton) {
    t.Field("deactivateObjects", &SkipTutorButton::deactivateObjects, engine::CanBeEmpty);
    t.Handler("ClickButton", &SkipTutorButton::ClickButton);
}

void SkipTutorButton::Awake() {
    _brain = TutorBrain::IsComplete() ? nullptr : TutorBrain::inst();
    if (!_brain) {
        ShowObjects(false);
        GetObject()->SetActive(false);
        return;
    }
    _brain->AddSkipButton(*this);
    ShowObjects(true);
}

void SkipTutorButton::OnDestroy() {
    if (_brain) _brain->RemoveSkipButton(*this);
    _brain = nullptr;
}

void SkipTutorButton::ClickButton() {
    ShowObjects(false);
    if (_brain) _brain->SkipTutor();
}

void SkipTutorButton::ShowObjects(bool on) {
    for (auto& o : deactivateObjects)
        if (o) o->SetActive(on);
}

} // namespace game
