/*
 * Registers the variant button's sprite field with the reflection system.
 */
#include "game/items/IconIrises.h"

namespace game {

BV_REFLECT(IconIrises) { t.Field("colorSprite", &IconIrises::colorSprite); }

} // namespace game
