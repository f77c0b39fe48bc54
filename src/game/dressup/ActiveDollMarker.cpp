/*
 * Places the glow under the doll that GameDressUp reports as active, in Awake and again in each
 * LateUpdate, and switches the glow off while there is no such doll.
 */
#include "game/dressup/ActiveDollMarker.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/Doll.h"
#include "shell/presentation/FeedbackLayer.h"

namespace game {

using namespace engine;

BV_REFLECT(ActiveDollMarker) { t.Field("screen", &ActiveDollMarker::screen); }

void ActiveDollMarker::Awake() {
    GetObject()->layer = app::kFeedbackLayer;
    Follow();
}

void ActiveDollMarker::LateUpdate() { Follow(); }

void ActiveDollMarker::Follow() {
    GameDressUp* gd = screen.Get();
    Doll* doll = gd ? gd->ActiveDoll() : nullptr;
    _marked = doll;
    auto* glow = GetComponent<SpriteRenderer>();
    if (glow) glow->SetEnabled(doll != nullptr);
    if (!doll) return;
    // The feet: the bottom middle of the doll's body sprite, or its origin when it draws none.
    Vec2 at = doll->GetObject()->Position().XY();
    // Filled in by WorldBounds when it succeeds. A body with min (2, 1) and size (4, 6) puts the
    // glow at (4, 1).
    Vec2 min, size;
    if (auto* body = doll->GetComponent<SpriteRenderer>(); body && body->WorldBounds(min, size))
        at = {min.x + size.x / 2, min.y};
    GetObject()->SetPosition({at.x, at.y, 0});
}

} // namespace game
