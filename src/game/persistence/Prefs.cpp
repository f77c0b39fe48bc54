/*
 * Each accessor goes straight to PlayerPrefs under its own key and caches nothing, so a Get sees
 * what other code last stored there. Defaults apply on reading and are not written.
 */
#include "game/persistence/Prefs.h"

#include "engine/core/Engine.h"

namespace game {

using engine::PlayerPrefs;

int IntPref::Get() const { return PlayerPrefs::GetInt(_key, _default); }
void IntPref::Set(int value) const { PlayerPrefs::SetInt(_key, value); }

float FloatPref::Get() const { return PlayerPrefs::GetFloat(_key, _default); }
void FloatPref::Set(float value) const { PlayerPrefs::SetFloat(_key, value); }

bool BoolPref::Get() const { return PlayerPrefs::GetInt(_key, 0) == 1; }
void BoolPref::Set(bool value) const { PlayerPrefs::SetInt(_key, value ? 1 : 0); }

} // namespace game
