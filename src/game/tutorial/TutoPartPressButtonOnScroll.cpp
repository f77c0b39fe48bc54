/*
 * Points the player at a list item that may not exist when the step starts. The base class calls
 * DoAnimation once the hint is visible; PointAtItem then waits for the item, takes its button as
 * the original, plays the hint and keeps the decoy over the item. A press on the decoy runs the
 * item's action and advances the tutorial.
 */
#include "game/tutorial/TutoPartPressButtonOnScroll.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/LayOver.h"
#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(TutoPartPressButtonOnScroll) {
    t.Field("fakeButton", &TutoPartPressButtonOnScroll::fakeButton);
    t.Field("originalButton", &TutoPartPressButtonOnScroll::originalButton, engine::CanBeNull);
    t.Field("panellItems", &TutoPartPressButtonOnScroll::panellItems);
    t.Field("numberItem", &TutoPartPressButtonOnScroll::numberItem);
    t.Field("offset", &TutoPartPressButtonOnScroll::offset, engine::CanBeNegative | engine::CanBeZero);
    t.Field("waitTime", &TutoPartPressButtonOnScroll::waitTime, engine::CanBeZero);
    t.Handler("PressFackeButton", &TutoPartPressButtonOnScroll::PressFackeButton);
}

void TutoPartPressButtonOnScroll::StartAction() {
    if (fakeButton) _decoyClick = fakeButton->onClick.AddListener([this] { PressFackeButton(); });
}

// The new handle replaces that of the finished wait in _run, so endAnimation stops PointAtItem.
// The base hint is not played here, because the item may not be there yet.
void TutoPartPressButtonOnScroll::DoAnimation() { _run = StartRoutine(PointAtItem()); }

engine::Routine TutoPartPressButtonOnScroll::PointAtItem() {
    co_await engine::Seconds(waitTime);
    auto ready = [this] {
        engine::Object* panel = panellItems ? panellItems->GetObject() : nullptr;
        // The index counts from 0, so numberItem 3 needs at least 4 children before Child can be
        // asked for it.
        return panel && panel->ActiveInHierarchy() && static_cast<int>(panel->ChildCount()) > numberItem;
    };
    while (!ready()) co_await engine::NextFrame();
    engine::Object* item = panellItems->GetObject()->Child(static_cast<size_t>(numberItem));
    originalButton = engine::Ref<engine::Button>(item->GetComponent<engine::Button>());
    auto* target = item->GetComponent<engine::RectTransform>();
    PlayHint();
    // Each frame while the step runs: the list may still be moving.
    while (iWork) {
        if (fakeButton && target)
            if (auto* moving = fakeButton->GetObject()->GetComponent<engine::RectTransform>()) {
                LayOver(*moving, *target);
                // The offset does not add up over frames, because LayOver first centres the decoy
                // on the item again. With an offset of 10 the decoy stays 10 units from the
                // centre.
                moving->anchoredPosition += engine::Vec2{offset.x, offset.y};
            }
        co_await engine::NextFrame();
    }
}

void TutoPartPressButtonOnScroll::PressFackeButton() {
    // Before the item is found this may be null; a press then advances the running step without
    // any action.
    if (originalButton) originalButton->onClick.Invoke();
    // A decoy pressed outside its step does what the real button does and advances nothing.
    if (brain && iWork) brain->NextStep();
}

} // namespace game
