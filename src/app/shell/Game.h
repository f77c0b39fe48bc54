#pragma once
// Base of the game screens: remembers when the screen was set up, and the back key (Escape on a
// keyboard) quits the application from any screen built on it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace app {

class Game : public engine::Component {
    BV_COMPONENT(Game, engine::Component)
public:
    float timestampAtGameCreated = 0;

    void Awake() override;
    void Update() override;
    // Button handler.
    void OnClosePressed();

protected:
    // Set-up of a derived screen, after the base recorded its creation time.
    virtual void OnAwake() {}
};

} // namespace app
