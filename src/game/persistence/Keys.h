#pragma once
// Every key the game keeps in the key-value store, spelled once. Exact keys are constants named as
// the keys themselves; keys that carry a couple id, a doll, a group or an index are built by the
// functions below. Numbers are written in decimal and joined without separators other than those
// shown. (The common library spells its own keys, the rating and cheat-mode ones.)
#include <string>
#include <string_view>

namespace game::keys {

// Outfits and the dress-up screen.
inline constexpr const char* is_active_doll = "is_active_doll";
inline constexpr const char* group_index = "group_index";
inline constexpr const char* number_doll = "number_doll";
inline constexpr const char* enum_boy = "enum_boy";
inline constexpr const char* hasentered = "hasentered";
inline constexpr const char* first_l = "first_l";
inline constexpr const char* FirstLaunch = "FirstLaunch";
inline constexpr const char* new_item_unlock = "new_item_unlock";
inline constexpr const char* amountrate = "amountrate";

// Couples and cities.
inline constexpr const char* CoupleIds = "CoupleIds"; // prefix of the integer list of couple ids
inline constexpr const char* LastSaveIndex = "LastSaveIndex";
inline constexpr const char* save_count = "save_count";
inline constexpr const char* current_save = "current_save";
inline constexpr const char* new_couple_pressed = "new_couple_pressed";
inline constexpr const char* break_city_ = "break_city_";
inline constexpr const char* current_couple_id = "current_couple_id";
inline constexpr const char* create_new_couple = "create_new_couple";
inline constexpr const char* ci = "ci";
inline constexpr const char* citycont = "citycont";
inline constexpr const char* global_city_count = "global_city_count";

// Tutorial.
inline constexpr const char* Tutor_Complete = "Tutor_Complete";
inline constexpr const char* TutorStep = "TutorStep";

// Progress, locks and rating.
inline constexpr const char* midle_progress = "midle_progress";
inline constexpr const char* premium_progress = "premium_progress";
inline constexpr const char* midlegroup = "midlegroup";
inline constexpr const char* midleitem = "midleitem";
inline constexpr const char* premiumgroup = "premiumgroup";
inline constexpr const char* premiumitem = "premiumitem";
inline constexpr const char* unlock_new_midle_item = "unlock_new_midle_item";
inline constexpr const char* unlock_new_premium_item = "unlock_new_premium_item";
inline constexpr const char* crowns = "crowns";
inline constexpr const char* presents = "presents";
inline constexpr const char* newpresent = "newpresent";
inline constexpr const char* newenterinarea = "newenterinarea";
inline constexpr const char* First_L = "First_L";
inline constexpr const char* finger_trash = "finger_trash";

// Audio and platform services.
inline constexpr const char* muz = "muz";
inline constexpr const char* userGaleryPermission = "userGaleryPermission";

// The outfit list of a couple is the counted list named by this pattern, {0} the couple id.
inline constexpr const char* EquippedItemsListPattern = "EquippedItemsList_couple{0}";

// "EquippedItemsList_couple" + c.
[[nodiscard]] std::string OutfitList(int coupleId);
// Counted list L: "alst_" + L + "_cnt" and "alst_" + L + "_" + i.
[[nodiscard]] std::string CountedListCount(std::string_view listName);
[[nodiscard]] std::string CountedListElement(std::string_view listName, int index);
// Integer list P: P + "LenIntList" and P + i.
[[nodiscard]] std::string IntListCount(std::string_view prefix);
[[nodiscard]] std::string IntListElement(std::string_view prefix, int index);
// Members of couple c: "couple" + c + "_boy" / "_girl" / "_pic".
[[nodiscard]] std::string CoupleBoy(int coupleId);
[[nodiscard]] std::string CoupleGirl(int coupleId);
[[nodiscard]] std::string CouplePic(int coupleId);
// The colour (float) or variant (integer) choice of an object in couple c: name + "_" + c.
[[nodiscard]] std::string PerCouple(std::string_view objectName, int coupleId);
// A reward lock opened for doll d in group g: lock object name + "_doll_" + d + "group_index" + g.
[[nodiscard]] std::string RewardLock(std::string_view lockObjectName, int doll, int group);
// The garments at the last rating of couple c: "ManItems" + c, "GirlItems" + c.
[[nodiscard]] std::string ManItems(int coupleId);
[[nodiscard]] std::string GirlItems(int coupleId);
// "save_achive_" + c.
[[nodiscard]] std::string SaveAchive(int coupleId);

} // namespace game::keys
