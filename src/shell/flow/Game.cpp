/*
 * Ends the application by two routes, a key polled in Update and the OnClosePressed handler bound
 * by name.
 */
#include "shell/flow/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace app {

BV_REFLECT(Game) {
    t.Field("timestampAtGameCreated", &Game::timestampAtGameCreated, engine::RuntimeOnly);
    t.Handler("OnClosePressed", &Game::OnClosePressed);
}

void Game::OnAwake() { timestampAtGameCreated = static_cast<float>(engine::Time::TimeSinceStart()); }

// A derived screen with its own Update has to call this one, or the back key stops working there.
void Game::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Back)) {
        engine::Log::Info("Back key: quitting");
        engine::Application::Quit();
    }
}

void Game::OnClosePressed() { engine::Application::Quit(); }

} // namespace app
