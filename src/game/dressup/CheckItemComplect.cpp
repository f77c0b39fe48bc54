/*
 * Judges what the two dolls wear: it sets the star limit, the complete flag and whether the rate
 * button shows. Check rebuilds the state of the one doll named by its tag and keeps the other's
 * from an earlier call, so the results cover the pair only after both tags have been checked. The
 * worn items are also joined into strings and compared with those stored for the couple.
 * CheckDiadem works apart from this and picks a crown picture by the stored crown count.
 */
#include "game/dressup/CheckItemComplect.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/items/DressUpContext.h"
#include "game/items/EquippableItem.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "services/container/ScreenHub.h"

namespace game {

using namespace engine;

BV_REFLECT(CheckItemComplect) { t.Field("btnRate", &CheckItemComplect::btnRate); }

BV_REFLECT(CheckDiadem) {
    t.Field("iconsDiadem", &CheckDiadem::iconsDiadem);
    t.Field("i_diadem", &CheckDiadem::i_diadem);
    t.Field("diadems", &CheckDiadem::diadems, CanBeEmpty);
}

namespace {

// The first two "_"-parts of the name joined, or empty.
std::string ModelKey(const std::string& name) {
    // "hat_12_red" and "hat_12" both give "hat12". Names without "_" all share the empty key.
    const auto first = name.find('_');
    if (first == std::string::npos) return {};
    const auto second = name.find('_', first + 1);
    return name.substr(0, first) +
           name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

} // namespace

CheckItemComplect* CheckItemComplect::instance() { return services::CurrentScreen<CheckItemComplect>(); }

void CheckItemComplect::Awake() { services::InjectSelf(*this); }

void CheckItemComplect::Start() {
    // From here until OnDestroy takes it out, instance() can find this component.
    if (_screens) _screens->Join(*this);
    if (Object* b = btnRate.Get()) b->SetActive(false);
}

void CheckItemComplect::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

void CheckItemComplect::Check(const std::string& tag) {
    // Without a context the check still runs and looks up the saved outfits under kNoCouple.
    const int couple = _context ? _context->current_couple_id : DressUpContext::kNoCouple;
    Log::Editor("In check current_couple_id " + std::to_string(couple));
    const bool man = tag == "PlayerMan";
    const bool girl = tag == "PlayerGirl";
    if (man) {
        colorCntBoy.clear();
        manClothes.clear();
        man_up = man_midle = man_bottom = false;
    } else if (girl) {
        colorCntGirl.clear();
        girlClothes.clear();
        girl_up = girl_midle = girl_bottom = false;
        added = false;
    }
    // A doll that is not there wears nothing.
    World* world = World::Current();
    Object* doll = world ? world->FindWithTag(tag) : nullptr;
    if (!doll) Log::Error("Outfit check: no doll tagged '" + tag + "'");

    std::set<std::string> seen;
    const size_t n = doll ? doll->ChildCount() : 0;
    for (size_t i = 0; i < n; ++i) {
        Object* child = doll->Child(i);
        // A copy taken off this frame stays until the frame ends; it is no longer worn.
        if (child->IsDestroying()) continue;
        const auto* copy = child->GetComponent<EquippableItem>();
        if (!copy) {
            Log::Error("Outfit check: '" + child->Path() + "' is no displayed copy (no EquippableItem); left out");
            continue;
        }
        if (girl) {
            // `added` is shared by the three calls for one copy. A dress that covers the middle
            // and the bottom fills both slots, but its name enters the list once.
            ProcessSlotLook(*copy, copy->middle_cloth, girl_midle, added, girlClothes);
            ProcessSlotLook(*copy, copy->upper_cloth, girl_up, added, girlClothes);
            ProcessSlotLook(*copy, copy->bottom_cloth, girl_bottom, added, girlClothes);
            // The set counts different colours and 0 is left out: colour numbers 3, 3, 5 and 0
            // count as two.
            if (copy->colorNumber != 0) colorCntGirl.insert(copy->colorNumber);
        } else if (man) {
            ProcessSlotLook(*copy, copy->middle_cloth, man_midle, added, manClothes);
            ProcessSlotLook(*copy, copy->upper_cloth, man_up, added, manClothes);
            ProcessSlotLook(*copy, copy->bottom_cloth, man_bottom, added, manClothes);
            if (copy->colorNumber != 0) colorCntBoy.insert(copy->colorNumber);
        }
        added = false;
        // The insert succeeds only for a model not yet met in this call, so "hat_12_red" and
        // "hat_12_blue" worn together add the rate value of the first one only.
        if (seen.insert(ModelKey(child->Name())).second)
            Prefs::amountrate.Set(Prefs::amountrate.Get() + copy->value_for_rate);
    }

    // Must come before the colour checks: it sets maxStar afresh from 5, and they can only lower
    // it.
    MaxStarinRate();
    MaxStarWithcolor(colorCntGirl);
    MaxStarWithcolor(colorCntBoy);
    complect = man_up && man_midle && man_bottom && girl_up && girl_midle && girl_bottom;

    const std::string manNow = CreateStringItems(manClothes);
    const std::string girlNow = CreateStringItems(girlClothes);
    const std::string manSaved = PlayerPrefs::GetString(keys::ManItems(couple));
    const std::string girlSaved = PlayerPrefs::GetString(keys::GirlItems(couple));
    Log::Editor("ManItemsNow -> " + manNow + " In save " + manSaved + " GirlItemsNow " + girlNow + " In save " +
                girlSaved);
    Object* button = btnRate.Get();
    if (manNow == manSaved || girlNow == girlSaved) {
        if (button) button->SetActive(false);
    } else if (PlayerPrefs::GetInt(keys::First_L) != 0 || complect) {
        if (button) button->SetActive(true);
    }
}

void CheckItemComplect::MaxStarinRate() {
    maxStar = 5;
    // The order matters. A missing middle replaces the 3 of a missing upper part with 2, while a
    // missing bottom only turns 5 into 4, so upper and bottom missing together stay at 3.
    if (!man_up || !girl_up) maxStar = 3;
    if (!man_midle || !girl_midle) maxStar = 2;
    if ((!man_bottom || !girl_bottom) && maxStar > 4) maxStar = 4;
    Log::Editor("Max star = " + std::to_string(maxStar));
}

void CheckItemComplect::MaxStarWithcolor(const std::set<int>& spis) {
    // Five or more colours on one doll turn a limit of 5 into 4; a limit of 3 stays 3, and four
    // colours change nothing.
    if (spis.size() > 4 && maxStar > 4) maxStar = 4;
}

void CheckItemComplect::ProcessSlotLook(const EquippableItem& itemCloth, bool itemclothFlag, bool& flagCloth,
                                        bool& wasAdded, std::vector<std::string>& Cloth) {
    if (!itemclothFlag) return;
    flagCloth = true;
    if (!wasAdded) Cloth.push_back(itemCloth.GetObject()->Name());
    wasAdded = true;
}

std::string CheckItemComplect::CreateStringItems(const std::vector<std::string>& strL) {
    std::string out;
    // Names keep the order of the doll's children and each ends in "/": "a_1" and "b_2" give
    // "a_1/b_2/".
    for (const auto& s : strL) out += s + "/";
    return out;
}

void CheckDiadem::Start() {
    Image* image = i_diadem.Get();
    // An empty icon list has to stop here, as `last` would be -1 and leave no valid index.
    if (!image || iconsDiadem.empty()) return;
    const int crowns = PlayerPrefs::GetInt(keys::crowns);
    const int last = static_cast<int>(iconsDiadem.size()) - 1;
    // The count is clamped to the list: with four icons, 7 crowns show icon 3 and a negative count
    // shows icon 0.
    image->sprite = iconsDiadem[static_cast<size_t>(crowns < 0 ? 0 : crowns > last ? last : crowns)];
}

} // namespace game
