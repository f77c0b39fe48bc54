/*
 * Ties a skip button to the tutorial coordinator and moves it about the screen. Awake notes the
 * authored place and registers the button, LateUpdate picks a place anew each frame, and a click
 * passes the skip on to the coordinator. The coordinator keeps a plain pointer to the button, so
 * OnDestroy has to take it back.
 */
#include "game/tutorial/SkipTutorButton.h"

#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(SkipTutorButton) {
    t.Field("deactivateObjects", &SkipTutorButton::deactivateObjects, engine::CanBeEmpty);
    t.Field("spotScreens", &SkipTutorButton::spotScreens, engine::CanBeEmpty);
    t.Field("spots", &SkipTutorButton::spots, engine::CanBeEmpty);
    t.Handler("ClickButton", &SkipTutorButton::ClickButton);
}

void SkipTutorButton::Awake() {
    // Taken before anything else, since LateUpdate overwrites these same values and falls back on
    // this copy.
    if (auto* rt = GetObject()->GetComponent<engine::RectTransform>())
        _authored = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition};
    // Null both when the tutorial is complete and when there is no coordinator; in either case the
    // button hides and never registers.
    _brain = TutorBrain::IsComplete() ? nullptr : TutorBrain::inst();
    if (!_brain) {
        ShowObjects(false);
        GetObject()->SetActive(false);
        return;
    }
    _brain->AddSkipButton(*this);
    ShowObjects(true);
}

void SkipTutorButton::LateUpdate() {
    auto* rt = GetObject()->GetComponent<engine::RectTransform>();
    if (!rt) return;
    Place place = _authored;
    // The shorter list sets the limit, so a screen without a spot is ignored. Order is priority:
    // if screens 0 and 1 are both shown, spot 0 wins.
    for (size_t i = 0; i < spotScreens.size() && i < spots.size(); ++i) {
        const engine::Object* screen = spotScreens[i].Get();
        const engine::RectTransform* spot = spots[i].Get();
        if (screen && spot && screen->ActiveInHierarchy()) {
            place = {spot->anchorMin, spot->anchorMax, spot->pivot, spot->anchoredPosition};
            break;
        }
    }
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.anchoredPosition;
}

void SkipTutorButton::OnDestroy() {
    if (_brain) _brain->RemoveSkipButton(*this);
    _brain = nullptr;
}

void SkipTutorButton::ClickButton() {
    // Hides the companion objects here because the coordinator knows only the buttons; SkipTutor
    // then hides the button itself through EndTutor.
    ShowObjects(false);
    if (_brain) _brain->SkipTutor();
}

void SkipTutorButton::ShowObjects(bool on) {
    for (auto& o : deactivateObjects)
        if (o) o->SetActive(on);
}

} // namespace game
