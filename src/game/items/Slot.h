#pragma once
// Slot: the body and wardrobe places an item fills. A doll's slot table has one entry per slot.
// Authored data names slots by number (or, in the catalogue, by name). No slot is special to the
// code: which ones matter comes from the items' slots, the dolls' default items and the screen's
// slots that may not be left empty. The Girl_ / Man_ prefixes are a naming habit of the data; each
// doll has its own table.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class Slot : int32_t {
    BackgroundPicture = 0,
    Girl_Bag = 1,
    Girl_Hat = 2,
    Girl_Hair = 3,
    Girl_EarRings = 4,
    Girl_Glasses = 5,
    Girl_Necklace = 6,
    Girl_TShirt = 7,
    Girl_Shirt = 8,
    Girl_Jacket = 9,
    Girl_Scarf = 10,
    Girl_Belt = 11,
    Girl_Stockings = 12,
    Girl_Shoes = 13,
    Girl_Bracers = 14,
    Girl_Gloves = 15,
    Girl_Dress = 16,
    Girl_tight = 17,
    Girl_Short = 18,
    Girl_Pants = 19,
    Girl_Eyes = 20,
    Girl_Brows = 21,
    Girl_Lips = 22,
    Girl_Pulovers = 23,
    Girl_Body = 24,
    Girl_Skirt = 25,
    Girl_inHand = 26,
    Man_inHand = 27,
    Man_Hat = 28,
    Man_Hair = 29,
    Man_EarRings = 30,
    Man_Glasses = 31,
    Man_Necklace = 32,
    Man_TShirt = 33,
    Man_Shirt = 34,
    Man_Jacket = 35,
    Man_Scarf = 36,
    Man_Belt = 37,
    Man_Socks = 38,
    Man_Shoes = 39,
    Man_Bracers = 40,
    Man_Gloves = 41,
    Man_Short = 42,
    Man_Pants = 43,
    Man_Eyes = 44,
    Man_Brows = 45,
    Man_Lips = 46,
    Man_Beard = 47,
    Man_Pulovers = 48,
    Man_Tie = 49,
    Man_Watch_Right = 50,
    Man_Body = 51,
    Man_Hair_Lush = 52,
    Girl_Jacket_Long = 53,
    Man_Watch_Left = 54,
    Man_Bracelets_Right = 55,
    Man_Bracelets_Left = 56,
    Girl_Jacket_Slim = 57,
    Girl_Face_Jewerly_Nose = 58,
    Girl_Face_Jewerly_Nose_Ring = 59,
    Girl_Face_Jewerly_Nose_Ring_Btm = 60,
    Girl_Face_Jewerly_Brow = 61,
    Girl_Face_Jewerly_Lips = 62,
    Girl_Face_Jewerly_Chicks = 63,
    Girl_Tattoo_Neck_Right = 64,
    Girl_Tattoo_Neck_Left = 65,
    Girl_Tattoo_Face = 66,
    Girl_Tattoo_Breast_Left = 67,
    Girl_Tattoo_Breast_Right = 68,
    Girl_Freckles = 69,
    Man_Face_Jawerly = 70,
    Man_Tattoo = 71,
    Man_Face_Jewerly_Nose = 72,
    Man_Face_Jewerly_Nose_Ring = 73,
    Man_Face_Jewerly_Nose_Ring_Btm = 74,
    Man_Face_Jewerly_Brow = 75,
    Man_Face_Jewerly_Lips = 76,
    Man_Face_Jewerly_Chicks = 77,
    Man_Tattoo_Neck_Right = 78,
    Man_Tattoo_Neck_Left = 79,
    Man_Tattoo_Face = 80,
    Man_Tattoo_Breast_Left = 81,
    Man_Tattoo_Hand = 82,
    Man_Freckles = 83,
    Girl_Mask = 84,
    Girl_Dog = 85,
    NUM_OF = 86,
};

inline constexpr int NUM_OF = static_cast<int>(Slot::NUM_OF);

// True for 0 to NUM_OF - 1.
[[nodiscard]] constexpr bool IsSlot(Slot s) { return static_cast<int>(s) >= 0 && static_cast<int>(s) < NUM_OF; }
// "Girl_Hair"; empty for a number that is no slot.
[[nodiscard]] std::string_view SlotName(Slot s);
// The slot of that exact name.
[[nodiscard]] std::optional<Slot> SlotFromName(std::string_view name);

} // namespace game
