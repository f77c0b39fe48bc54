// The couple's outfit as a whole on the dress-up screen: storing it when the couple is left or the
// app goes away, the undo steps, the shuffle, wearing an item dropped on a doll, and the screen's
// sounds.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/dressup/WearSparkle.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "shell/presentation/backg.h"

#include <algorithm>
#include <set>

namespace game {

using namespace engine;

namespace {
constexpr const char* kMuzKey = "muz";
// Hues a shuffle picks from: below this the colour control shows the item's own colours.
constexpr float kLowestShuffledHue = 0.15f;
} // namespace

void GameDressUp::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || PlayerPrefs::GetInt(kMuzKey, 1) == 0) return;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void GameDressUp::SparkleOver(const EquippableItem& item) {
    WearSparkle* sparkle = wearSparkle.Get();
    if (!sparkle) return;
    // A city is the whole picture behind the couple: nothing to point at.
    const auto& slots = item.neededSlots;
    if (std::find(slots.begin(), slots.end(), Slot::BackgroundPicture) != slots.end()) return;
    if (EquippableItem* copy = DisplayedCopyByName(item)) sparkle->Play(*copy);
}

std::vector<RestoringDollState::Item> GameDressUp::WornOutfit() const {
    std::vector<RestoringDollState::Item> outfit;
    std::set<std::string> seen;
    for (const Doll* doll : {doll_1.Get(), doll_2.Get()}) {
        if (!doll) continue;
        for (EquippableItem* item : OutfitLook::WornBy(*doll)) {
            // Only what the registry knows can be worn again at the next start.
            if (item->prefabId.empty() || !restoreDict.count(item->prefabId)) continue;
            if (!seen.insert(item->prefabId).second) continue;
            outfit.push_back(RestoringDollState::Item::FromString(item->prefabId));
        }
    }
    return outfit;
}

void GameDressUp::StoreCurrentOutfit() {
    if (!_coupleDressed || !_outfitChanged || !_store) return;
    const int couple = current_couple_id();
    Log::Info("GameDressUp: the outfit of couple " + std::to_string(couple) + " is stored as it is worn");
    _store->SaveEquipped(couple, WornOutfit());
    // Colours and variants were stored when they were chosen; the card shows the outfit as it is.
    MakePicture(couple);
    PlayerPrefs::Save();
    _outfitChanged = false;
}

OutfitLook GameDressUp::CurrentLook() const {
    static const RestoringDollState none;
    return OutfitLook::Of({doll_1.Get(), doll_2.Get()}, current_couple_id(), _store ? *_store : none);
}

void GameDressUp::BeforeLookChange(const std::string& mergeKey) {
    if (!_coupleDressed || _restoring) return;
    _history.Record(CurrentLook(), mergeKey);
    _outfitChanged = true;
}

void GameDressUp::AfterOutfitChange() {
    Prefs::amountrate.Set(0);
    if (CheckItemComplect* check = Screen<CheckItemComplect>()) {
        check->Check("PlayerGirl");
        check->Check("PlayerMan");
    }
    RefreshEquipStateOfItemsPanel();
}

void GameDressUp::ApplyLook(const OutfitLook& look) {
    const int couple = current_couple_id();
    // The stored colours and variants first: a copy made below opens them as it appears.
    for (const OutfitLook::Hue& h : look.hues) {
        if (h.stored && _store)
            _store->SaveItemColorCount(h.name, h.hue, couple);
        else
            PlayerPrefs::DeleteKey(keys::PerCouple(h.name, couple));
    }
    for (const OutfitLook::Variant& v : look.variants) {
        if (v.stored && _store)
            _store->SaveEyesPuple(v.name, couple, v.index);
        else
            PlayerPrefs::DeleteKey(keys::PerCouple(v.name, couple));
    }
    Doll* dolls[2] = {doll_1.Get(), doll_2.Get()};
    for (size_t d = 0; d < 2; ++d) {
        Doll* doll = dolls[d];
        if (!doll) continue;
        auto wanted = [&](EquippableItem* item) {
            return std::any_of(look.worn[d].begin(), look.worn[d].end(),
                               [&](const auto& r) { return r.Get() == item; });
        };
        for (EquippableItem* item : OutfitLook::WornBy(*doll))
            if (!wanted(item)) doll->UnequipItem(item, true);
        for (const auto& ref : look.worn[d])
            if (EquippableItem* item = ref.Get(); item && !doll->HasItemEquipped(item)) doll->EquipItem(item, true);
        for (EquippableItem* item : OutfitLook::WornBy(*doll))
            if (EquippableItem* copy = doll->DisplayedCopyOf(item); copy && _store)
                ColorPanelItems::OpenStoredVariant(*copy, couple, *_store);
    }
}

void GameDressUp::ApplyHues(const OutfitLook& look) {
    for (Doll* doll : {doll_1.Get(), doll_2.Get()}) {
        if (!doll) continue;
        for (EquippableItem* item : OutfitLook::WornBy(*doll))
            if (EquippableItem* copy = doll->DisplayedCopyOf(item))
                if (SpriteRenderer* r = ColorChange::ColoredRendererOf(*copy))
                    for (const OutfitLook::Hue& h : look.hues)
                        if (h.name == r->GetObject()->Name()) r->color = h.color;
    }
}

void GameDressUp::ReleaseColourControl() {
    HideColourControls();
    // Pointed at nothing, the control leaves the colours as they were put back.
    if (colorChange) {
        colorChange->m_Renderer = nullptr;
        colorChange->item = nullptr;
    }
}

void GameDressUp::BtnUndo() {
    PlaySound(sndTap);
    if (!_coupleDressed || !_history.CanUndo()) return;
    const OutfitLook look = _history.Pop();
    _restoring = true;
    ApplyLook(look);
    AfterOutfitChange();
    _restoring = false;
    // The exact colours last: the panels refreshed above open the stored hues their own way.
    ApplyHues(look);
    ReleaseColourControl();
    _outfitChanged = true;
}

bool GameDressUp::IsItemUnlocked(int groupIndex, int itemIndex, const EquippableItem& item) const {
    if (!item.locking) return true;
    // The reward lock of that item's button, as the grid draws it.
    std::string lockName = "LockReward" + std::to_string(itemIndex);
    if (itemIndex >= 0 && itemIndex < static_cast<int>(btnItems.size()) && btnItems[static_cast<size_t>(itemIndex)])
        if (const Object* c3 = btnItems[static_cast<size_t>(itemIndex)]->Child(3)) lockName = c3->Name();
    const std::string key =
        lockName + "_doll_" + std::to_string(StoredActiveDoll()) + "group_index" + std::to_string(groupIndex);
    return PlayerPrefs::GetInt(key, 0) != 0;
}

std::vector<EquippableItem*> GameDressUp::UnlockedItemsOf(int listIndex) const {
    std::vector<EquippableItem*> items;
    if (listIndex < 0 || listIndex >= static_cast<int>(itemGroupsLists.size()) ||
        !itemGroupsLists[static_cast<size_t>(listIndex)])
        return items;
    const auto& groups = itemGroupsLists[static_cast<size_t>(listIndex)]->groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!groups[g]) continue;
        for (size_t i = 0; i < groups[g]->items.size(); ++i) {
            EquippableItem* item = groups[g]->items[i].Get();
            if (item && IsItemUnlocked(static_cast<int>(g), static_cast<int>(i), *item)) items.push_back(item);
        }
    }
    return items;
}

void GameDressUp::BtnShuffle() {
    PlaySound(sndTap);
    Doll* doll = ActiveDoll();
    if (!_coupleDressed || !doll) return;
    const int d = StoredActiveDoll();
    const int listIndex = d == 0 ? 0 : PlayerPrefs::GetInt(keys::enum_boy, 1);
    if (listIndex < 0 || listIndex >= static_cast<int>(itemGroupsLists.size()) ||
        !itemGroupsLists[static_cast<size_t>(listIndex)])
        return;
    BeforeLookChange();
    _restoring = true;
    auto isBackground = [](EquippableItem* item) { return item->GetObject()->GetComponent<app::backg>() != nullptr; };
    auto required = [&](const EquippableItem* item) { return !CanUnequipItemWithoutReplacement(item); };
    // One random choice per group: an item, or (where nothing requires one) none at all. The city
    // is chosen on the map and stays.
    const auto& groups = itemGroupsLists[static_cast<size_t>(listIndex)]->groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!groups[g]) continue;
        std::vector<EquippableItem*> choices;
        bool needed = false;
        for (size_t i = 0; i < groups[g]->items.size(); ++i) {
            EquippableItem* item = groups[g]->items[i].Get();
            if (!item || isBackground(item)) continue;
            needed = needed || required(item);
            if (IsItemUnlocked(static_cast<int>(g), static_cast<int>(i), *item)) choices.push_back(item);
        }
        if (choices.empty()) continue;
        const int n = static_cast<int>(choices.size());
        std::uniform_int_distribution<int> pick(needed ? 0 : -1, n - 1);
        const int k = pick(_random);
        if (k >= 0) {
            if (!doll->HasItemEquipped(choices[static_cast<size_t>(k)]))
                doll->EquipItem(choices[static_cast<size_t>(k)], true);
        } else {
            for (EquippableItem* item : choices)
                if (doll->HasItemEquipped(item) && !required(item)) doll->UnequipItem(item, true);
        }
    }
    // A later group may have taken off what an earlier one put in a slot that can't be empty.
    const std::vector<EquippableItem*> unlocked = UnlockedItemsOf(listIndex);
    for (Slot slot : slotsThatCantBeEmpty) {
        if (!IsSlot(slot) || doll->ItemPrefabsForSlots()[static_cast<size_t>(slot)]) continue;
        std::vector<EquippableItem*> fill;
        for (EquippableItem* item : unlocked)
            if (!isBackground(item) &&
                std::find(item->neededSlots.begin(), item->neededSlots.end(), slot) != item->neededSlots.end())
                fill.push_back(item);
        if (fill.empty()) continue;
        std::uniform_int_distribution<size_t> pick(0, fill.size() - 1);
        doll->EquipItem(fill[pick(_random)], true);
    }
    // Random colours and variants for what the doll now wears.
    const int couple = current_couple_id();
    for (EquippableItem* item : OutfitLook::WornBy(*doll)) {
        EquippableItem* copy = doll->DisplayedCopyOf(item);
        if (!copy || isBackground(item) || !_store) continue;
        if (SpriteRenderer* r = ColorChange::ColoredRendererOf(*copy)) {
            std::uniform_real_distribution<float> hue(kLowestShuffledHue, 1.f);
            _store->SaveItemColorCount(r->GetObject()->Name(), hue(_random), couple);
            ColorChange::ApplyStoredColor(*r, couple, *_store);
        }
        if (copy->haveChangedIcons && copy->GetObject()->ChildCount() > 0) {
            std::uniform_int_distribution<int> variant(0, static_cast<int>(copy->GetObject()->ChildCount()) - 1);
            _store->SaveEyesPuple(copy->GetObject()->Name(), couple, variant(_random));
            ColorPanelItems::OpenStoredVariant(*copy, couple, *_store);
        }
    }
    AfterOutfitChange();
    _restoring = false;
    PlaySound(sndWear);
    ReleaseColourControl();
}

bool GameDressUp::DropItemAt(EquippableItem* item, Vec2 screenPos) {
    Doll* doll = ActiveDoll();
    if (!item || !doll) return false;
    Camera* cam = camera ? camera.Get() : Camera::Main();
    if (!cam) return false;
    // On the doll: over one of the sprites the doll shows (its body or what it wears), the city
    // behind it excepted.
    const Vec2 world = cam->ScreenToWorldPoint(screenPos);
    bool onDoll = false;
    for (Collider2D* c : Physics2D::OverlapPointAll(world)) {
        if (!c) continue;
        Object* o = c->GetObject();
        if (o->GetComponentInParent<app::backg>()) continue;
        for (Object* p = o; p; p = p->Parent())
            if (p == doll->GetObject()) onDoll = true;
    }
    if (!onDoll) return false;
    if (!doll->HasItemEquipped(item)) ToggleItemEquippedState(item, true);
    return true;
}

} // namespace game
