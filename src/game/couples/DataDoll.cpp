/*
 * Binds the fields of a doll profile to the names used in data, with no other behaviour. The flags
 * mark values that may be absent or zero.
 */
#include "game/couples/DataDoll.h"

#include "engine/assets/Sprite.h"
#include "game/items/Doll.h"

namespace game {

using namespace engine;

BV_REFLECT(DataDoll) {
    // Zero is a real id, that of the first girl.
    t.Field("id", &DataDoll::id, CanBeZero);
    t.Field("name_doll", &DataDoll::name_doll);
    t.Field("ageDoll", &DataDoll::ageDoll);
    t.Field("amplua_doll", &DataDoll::amplua_doll);
    t.Field("growth_dollt", &DataDoll::growth_dollt);
    t.Field("growth_doll", &DataDoll::growth_doll);
    t.Field("hight_dollt", &DataDoll::hight_dollt);
    t.Field("hight_doll", &DataDoll::hight_doll);
    t.Field("character_doll", &DataDoll::character_doll);
    t.Field("hobbi_doll", &DataDoll::hobbi_doll);
    t.Field("music_doll", &DataDoll::music_doll);
    t.Field("zodiac_doll", &DataDoll::zodiac_doll);
    t.Field("food_doll", &DataDoll::food_doll);
    t.Field("pet_doll", &DataDoll::pet_doll);
    t.Field("ava", &DataDoll::ava);
    t.Field("gender", &DataDoll::gender);
    // May be null because the couples screen can find the doll by id and gender instead.
    t.Field("prefab_doll", &DataDoll::prefab_doll, CanBeNull);
}

} // namespace game
