#pragma once
// The hiding rule: a worn copy carrying Hidden is not drawn while its doll wears, in one of the
// copy's `hiding_slots`, a template that carries the Hiding marker (hair under a hat). The rule
// reads the doll's slot table, that is the templates, so the marker must sit on a template's root.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/items/Slot.h"

#include <vector>

namespace game {

// Next to a sprite renderer on an object whose parent carries the Doll (an item template's root,
// so that its copies, children of the doll, carry it).
class Hidden : public engine::Component {
    BV_COMPONENT(Hidden, engine::Component)
public:
    std::vector<Slot> hiding_slots;

    // Enables or disables this object's sprite renderer by the hiding rule. Does nothing unless the
    // parent carries a Doll.
    void Process();
};

// Marker of an item template: while worn, it hides the copies whose Hidden lists a slot it fills.
class Hiding : public engine::Component {
    BV_COMPONENT(Hiding, engine::Component)
};

} // namespace game
