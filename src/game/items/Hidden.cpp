/*
 * Decides whether a worn copy is drawn, by looking up its listed slots in the parent doll's table.
 * The result is worked out afresh on each call, so the same call also shows the copy again.
 */
#include "game/items/Hidden.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/Doll.h"

namespace game {

using namespace engine;

BV_REFLECT(Hidden) { t.Field("hiding_slots", &Hidden::hiding_slots, CanBeEmpty); }
BV_REFLECT(Hiding) {}

void Hidden::Process() {
    Object* parent = GetObject()->Parent();
    Doll* doll = parent ? parent->GetComponent<Doll>() : nullptr;
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!doll || !renderer) return;
    bool hidden = false;
    for (Slot s : hiding_slots) {
        // Authored numbers may lie outside the table; skipping them keeps the index below in
        // range.
        if (!IsSlot(s)) continue;
        const EquippableItem* worn = doll->ItemPrefabsForSlots()[static_cast<size_t>(s)].Get();
        if (worn && worn->GetObject()->GetComponent<Hiding>()) {
            hidden = true;
            break;
        }
    }
    renderer->SetEnabled(!hidden);
}

} // namespace game
