/*
 * Takes a locked item from the tap on its overlay to the opened state. BtnLock stores the overlay
 * in the shared LockSelection, BtnReward hands over to LoadingReward, and a reward comes back
 * through UnLockObject, which reads the overlay from that selection. The opening then runs in
 * steps: the overlay's first child and `drag` show at once, the lock goes after 0.7 seconds, and
 * the overlay itself after 1.5. The unlock is stored at the start, so it does not depend on these
 * steps finishing.
 */
#include "game/progress/Locking.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/GameDressUp.h"
#include "game/persistence/Keys.h"
#include "game/progress/LoadingReward.h"
#include "services/container/ScreenHub.h"
#include "services/shared/ApplicationEventService.h"

namespace game {

using namespace engine;

BV_REFLECT(Locking) {
    t.Field("unlock", &Locking::unlock, CanBeEmpty);
    t.Field("dialogReward", &Locking::dialogReward);
    t.Field("drag", &Locking::drag, CanBeNull);
    t.Handler("BtnLock", &Locking::BtnLock);
    t.Handler("BtnReward", &Locking::BtnReward);
    t.Handler("BtnCloseDialog", &Locking::BtnCloseDialog);
}

Locking* Locking::Instance() { return services::CurrentScreen<Locking>(); }

void Locking::Construct(services::ScreenHub& screens) {
    _screens = &screens;
    screens.Join(*this);
}

void Locking::Awake() {
    services::InjectSelf(*this);
    // Losing the focus hides the dialog; a wait that is running goes on.
    _focus = services::ApplicationEventService::OnAppFocus.Subscribe([this](bool hasFocus) {
        if (!hasFocus && dialogReward) dialogReward->SetActive(false);
    });
}

void Locking::OnDestroy() {
    _focus.Reset();
    if (_screens) _screens->Leave(*this);
}

void Locking::Start() {
    if (dialogReward) dialogReward->SetActive(false);
    // These overlays use their plain name as the key, not RewardKey; an absent key reads 0 and
    // leaves the overlay shown.
    for (auto& overlay : unlock)
        if (overlay) overlay->SetActive(PlayerPrefs::GetInt(overlay->Name(), 0) != 1);
}

Object* Locking::curent_Gameobject() const { return LockSelection::Current().curent_Gameobject.Get(); }
int Locking::index_group() const { return LockSelection::Current().index_group; }

// Depends on the doll and group selected at the moment of the call, so the same overlay gives
// another key after either changes.
std::string Locking::RewardKey(const Object& overlay) {
    return keys::RewardLock(overlay.Name(), PlayerPrefs::GetInt(keys::is_active_doll, 0),
                            LockSelection::Current().index_group);
}

void Locking::BtnLock(Object* g_o) {
    LockSelection::Current().curent_Gameobject = g_o;
    if (dialogReward) dialogReward->SetActive(true);
}

void Locking::BtnReward() {
    if (LoadingReward* loading = LoadingReward::Instance())
        loading->LoadingON();
    else
        Log::Error("Locking: no LoadingReward in the scene; the reward dialog cannot ask for an ad");
}

void Locking::BtnCloseDialog() {
    // Hides the dialog only: neither the chosen overlay nor a running wait is cleared, so a reward
    // that arrives later can still be applied.
    if (dialogReward) dialogReward->SetActive(false);
}

void Locking::UnLockObject() {
    Object* overlay = curent_Gameobject();
    if (!overlay) {
        Log::Error("Locking: a reward arrived with no lock overlay chosen");
        return;
    }
    if (drag) drag->SetActive(true);
    StartRoutine(OpenLock(overlay));
    if (Object* opened = overlay->Child(0)) opened->SetActive(true);
    if (auto* image = overlay->GetComponent<Image>()) image->SetEnabled(false);
    // Built now and passed by value, because the doll or group may change before FinishUnlock
    // wakes.
    const std::string key = RewardKey(*overlay);
    // Only one finish runs at a time; an older one left running could hide `drag` in the middle of
    // a newer opening.
    if (!e.IsNull()) StopRoutine(e);
    e = StartRoutine(FinishUnlock(overlay, key));
    // FinishUnlock reads this key only after its wait, so writing it after the routine has started
    // is early enough.
    PlayerPrefs::SetInt(key, 1);
    Log::Info("Locking: unlocked " + Log::Quote(key));
    if (dialogReward) dialogReward->SetActive(false);
}

Routine Locking::OpenLock(Ref<Object> overlay) {
    co_await Seconds(0.7f);
    // The overlay may be destroyed during the wait, so its parent is looked up only now; with no
    // overlay or no parent there is nothing to open.
    Object* button = overlay ? overlay->Parent() : nullptr;
    if (!button) co_return;
    if (Object* lock = button->Child(0)) lock->SetActive(false);
    // The item button's veil draws the lock over the icon; it opens with the lock.
    if (Object* veil = button->FindChild("LockVeil")) veil->SetActive(false);
}

Routine Locking::FinishUnlock(Ref<Object> overlay, std::string key) {
    co_await Seconds(1.5f);
    // Needs the key to still read 1 after the wait and the overlay to still exist.
    if (PlayerPrefs::GetInt(key, 0) == 1 && overlay) {
        overlay->SetActive(false);
        if (Object* opened = overlay->Child(0)) opened->SetActive(false);
        if (drag) drag->SetActive(false);
    }
    // Forgets the finished routine, so the next UnLockObject has no old handle to stop.
    e = {};
}

// Checks each level in turn (screen, list 0, group, item) for a missing entry or an index out of
// range, and logs and returns at the first failure. Nothing is written to the preferences.
void Locking::UnlockObjInProgress(int itemgroups, int item) {
    GameDressUp* screen = GameDressUp::Instance();
    if (!screen || screen->itemGroupsLists.empty() || !screen->itemGroupsLists[0]) {
        Log::Error("Locking: no dress-up screen with a girls' list to open a progress item in");
        return;
    }
    const auto& groups = screen->itemGroupsLists[0]->groups;
    if (itemgroups < 0 || itemgroups >= static_cast<int>(groups.size()) || !groups[static_cast<size_t>(itemgroups)]) {
        Log::Error("Locking: the girls' list has no group " + std::to_string(itemgroups));
        return;
    }
    const auto& items = groups[static_cast<size_t>(itemgroups)]->items;
    if (item < 0 || item >= static_cast<int>(items.size()) || !items[static_cast<size_t>(item)]) {
        Log::Error("Locking: group " + std::to_string(itemgroups) + " has no item " + std::to_string(item));
        return;
    }
    items[static_cast<size_t>(item)]->locking = false;
}

} // namespace game
