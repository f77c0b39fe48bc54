#pragma once
// SkipTutorButton: ends the tutorial at once. Hides itself (and the objects that go with it) once
// the tutorial is complete. It stands where the screen shown leaves room: at the first of `spots`
// whose screen in `spotScreens` (same index) is shown, else where it is authored.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace game {

class TutorBrain;

class SkipTutorButton : public engine::Component {
    BV_COMPONENT(SkipTutorButton, engine::Component)
public:
    std::vector<engine::Ref<engine::Object>> deactivateObjects;
    std::vector<engine::Ref<engine::Object>> spotScreens;
    // Empty rectangles whose anchors, pivot and position the button takes.
    std::vector<engine::Ref<engine::RectTransform>> spots;

    void ClickButton();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowObjects(bool on);
    struct Place {
        engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    TutorBrain* _brain = nullptr;
    Place _authored;
};

} // namespace game
