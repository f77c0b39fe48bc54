#pragma once
// ActiveDollMarker: a soft glow on the floor under the doll being dressed, following it when the
// child switches dolls and hidden while no couple is on screen. It draws on the feedback layer
// (app::kFeedbackLayer), so neither a portrait nor a saved picture shows it. Sits on an object with
// a SpriteRenderer for the glow; the sprite's pivot goes to the middle of the doll's feet.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class Doll;
class GameDressUp;

class ActiveDollMarker : public engine::Component {
    BV_COMPONENT(ActiveDollMarker, engine::Component)
public:
    engine::Ref<GameDressUp> screen;

    // The doll it stands under now, or null when it is hidden.
    [[nodiscard]] Doll* Marked() const { return _marked.Get(); }
    // Moves under the screen's active doll (done every frame; a test calls it after a switch).
    void Follow();

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<Doll> _marked;
};

} // namespace game
