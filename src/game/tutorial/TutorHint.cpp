/*
 * Picks the object to point at anew on each LateUpdate, then shows and places the hole over it or
 * hides the hole.
 */
#include "game/tutorial/TutorHint.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/LayOver.h"

namespace game {

BV_REFLECT(TutorHint) {
    t.Field("targets", &TutorHint::targets, engine::CanBeEmpty);
    t.Field("panel", &TutorHint::panel, engine::CanBeNull);
    t.Field("childIndex", &TutorHint::childIndex);
    t.Field("hole", &TutorHint::hole);
    t.Field("margin", &TutorHint::margin, engine::CanBeZero);
}

engine::RectTransform* TutorHint::CurrentTarget() const {
    for (const auto& t : targets)
        if (t && t->GetObject()->ActiveInHierarchy()) return t.Get();
    // An index below 0 or past the end, such as 3 in a list of 3, gives no target; an inactive
    // child isn't replaced by a sibling.
    if (panel && panel->GetObject()->ActiveInHierarchy() && childIndex >= 0 &&
        static_cast<size_t>(childIndex) < panel->GetObject()->ChildCount()) {
        engine::Object* child = panel->GetObject()->Child(static_cast<size_t>(childIndex));
        if (child->ActiveInHierarchy()) return child->GetComponent<engine::RectTransform>();
    }
    return nullptr;
}

void TutorHint::LateUpdate() {
    if (!hole) return;
    engine::RectTransform* target = CurrentTarget();
    // Hiding touches the hole's object alone, so a target that turns active later brings it back.
    hole->GetObject()->SetActive(target != nullptr);
    if (target) LayOver(*hole, *target, margin);
}

} // namespace game
