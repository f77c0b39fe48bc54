#pragma once
// Locking: the lock manager of the dress-up screen. A reward-lock overlay on an item button offers a
// rewarded ad (BtnLock shows the reward dialog, its confirm button starts the wait of LoadingReward);
// a reward unlocks the item under its reward key ("LockReward3_doll_1group_index5": overlay name,
// active doll, selected group), which every boy shares by group and button position.
// UnlockObjInProgress opens an item of the girls' list in memory only (progress tiers).
//
//   reward-lock overlay -> {"target": "/RewardUnlock", "component": "Locking", "handler": "BtnLock",
//                           "arg": "$self"}
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <string>
#include <vector>

namespace services {
class ScreenHub;
}

namespace game {

class Locking : public engine::Component {
    BV_COMPONENT(Locking, engine::Component)
public:
    // The lock manager of the current engine, or null.
    [[nodiscard]] static Locking* Instance();

    // Further lock overlays; the key named by an overlay's name, when 1, keeps it hidden.
    std::vector<engine::Ref<engine::Object>> unlock;
    engine::Ref<engine::Object> dialogReward;
    // Shown while an overlay opens.
    engine::Ref<engine::Object> drag;

    // The overlay being unlocked and the selected group: the dress-up screen's lock selection.
    [[nodiscard]] engine::Object* curent_Gameobject() const;
    [[nodiscard]] int index_group() const;

    void BtnLock(engine::Object* g_o);
    void BtnReward();
    // The dialog's decline button.
    void BtnCloseDialog();
    // A rewarded ad ended with its reward.
    void UnLockObject();
    // Opens item `item` of group `itemgroups` of the girls' list (in memory only).
    static void UnlockObjInProgress(int itemgroups, int item);
    // The reward key of overlay `overlay` for the active doll and the selected group.
    [[nodiscard]] static std::string RewardKey(const engine::Object& overlay);

    void Construct(services::ScreenHub& screens);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine OpenLock(engine::Ref<engine::Object> overlay);
    engine::Routine FinishUnlock(engine::Ref<engine::Object> overlay, std::string key);
    services::ScreenHub* _screens = nullptr;
    engine::RoutineHandle e; // the running finish of an unlock
    engine::Subscription _focus;
};

} // namespace game
