#pragma once
// Base of the game screens: remembers when the screen was set up, and the back key (Escape on a
// keyboard) quits the application from any screen built on it.
#include "engine/core/Reflection.h"
#include "engine/core/ValidatedComponent.h"

namespace app {

class Game : public engine::ValidatedComponent {
    BV_COMPONENT(Game, engine::ValidatedComponent)
public:
    float timestampAtGameCreated = 0;

    void Update() override;
    // Button handler.
    void OnClosePressed();

protected:
    // Records the creation time; a derived screen calls it first from its own OnAwake.
    void OnAwake() override;
};

} // namespace app
