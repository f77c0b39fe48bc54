#pragma once
// The rules the dress-up code leaves to authors, checked over a loaded catalogue; one line per
// problem, naming the file and the object:
// - item names unique within their group, group names unique in the catalogue, neither holding
//   "/" (the identity "GROUP/ITEM" is split on it when an outfit is read back);
// - every slot a number from 0 to NUM_OF - 1 (an empty slot list is reported by the field checks);
// - one list more than the highest boy id (list k serves boy k); group names that put a restored
//   outfit back on the doll of their list (Tops_girl_1 in the girl's list, Tops_boy_1 in a boy's:
//   a boy's group has three "_"-parts whose middle one is not "girl");
// - every two middle_cloth items of a list (skirts, shorts, trousers) sharing a slot, so that one
//   replaces the other;
// - Hiding and Hidden on an item template's root only (the hiding rule reads the templates in the
//   slot table and the parent of a copy), Hidden beside a sprite renderer;
// - doll templates: the Doll on the root, tagged "PlayerGirl" or "PlayerMan" as its list says,
//   every direct child a displayed copy (the outfit checks go through the direct children);
// - no item both recolourable itself and with variants (both choices would share one key), the
//   recoloured sprite present, every variant child with its IconIrises;
// - the engine's field checks of every component (missing sprite or reference, empty text or
//   array, negative number), except on objects whose description already failed to load.
#include "game/items/CatalogueLoader.h"

#include <string>
#include <vector>

namespace game {

[[nodiscard]] std::vector<std::string> CheckCatalogue(const Catalogue& catalogue);

} // namespace game
