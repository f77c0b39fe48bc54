/*
 * Reflects BtnAirMap as a handler, so a button press can load Scene.
 */
#include "game/cities/AirMapLink.h"

#include "engine/core/SceneManager.h"

namespace game {

BV_REFLECT(AirMapLink) { t.Handler("BtnAirMap", &AirMapLink::BtnAirMap); }

void AirMapLink::BtnAirMap() { engine::SceneManager::LoadScene(Scene); }

} // namespace game
