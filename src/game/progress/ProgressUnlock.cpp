/*
 * Counts visits in the preferences and opens one item whenever a tier's counter is full. Both
 * tiers go through the same Advance, which differs only by the keys, threshold and group range in
 * the Tier it gets. Their counters are separate, so one visit can open an item in both.
 */
#include "game/progress/ProgressUnlock.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/persistence/Keys.h"
#include "game/progress/Locking.h"

#include <string>

namespace game {

using namespace engine;

BV_REFLECT(ProgressUnlock) {
    t.Field("minValueMidleGroup", &ProgressUnlock::minValueMidleGroup, CanBeZero);
    t.Field("maxValueMidleGroup", &ProgressUnlock::maxValueMidleGroup, CanBeZero);
    t.Field("minValuePremiumGroup", &ProgressUnlock::minValuePremiumGroup, CanBeZero);
    t.Field("maxValuePremiumGroup", &ProgressUnlock::maxValuePremiumGroup, CanBeZero);
    t.Handler("ClearPrefValuesMidleGroup", &ProgressUnlock::ClearPrefValuesMidleGroup);
    t.Handler("ClearPrefValuesPremiumGroup", &ProgressUnlock::ClearPrefValuesPremiumGroup);
}

void ProgressUnlock::CountVisit() {
    Advance({keys::midle_progress, 2, keys::midlegroup, keys::midleitem, minValueMidleGroup, maxValueMidleGroup,
             "midlegroup = ", "; midleitem = ", keys::unlock_new_midle_item});
    Advance({keys::premium_progress, 3, keys::premiumgroup, keys::premiumitem, minValuePremiumGroup,
             maxValuePremiumGroup, "premiumgroup = ", "; premiumitem = ", keys::unlock_new_premium_item});
}

void ProgressUnlock::Advance(const Tier& tier) {
    const int progress = PlayerPrefs::GetInt(tier.progressKey, 0);
    // With a threshold of 2, the first two visits store 1 and 2; the third finds 2, goes on to
    // open an item and resets the counter to 0.
    if (progress < tier.threshold) {
        PlayerPrefs::SetInt(tier.progressKey, progress + 1);
        return;
    }
    const int g = PlayerPrefs::GetInt(tier.groupKey, 0);
    // For a range of 2..4 and nothing stored, successive openings give group 2, 3 and 4 with item
    // 0; the next finds group 4, goes back to 2 and raises the item to 1.
    if (g < tier.minGroup) {
        PlayerPrefs::SetInt(tier.groupKey, tier.minGroup);
    } else if (g >= tier.maxGroup) {
        PlayerPrefs::SetInt(tier.groupKey, tier.minGroup);
        PlayerPrefs::SetInt(tier.itemKey, PlayerPrefs::GetInt(tier.itemKey, 0) + 1);
    } else {
        PlayerPrefs::SetInt(tier.groupKey, g + 1);
    }
    const int group = PlayerPrefs::GetInt(tier.groupKey, 0);
    const int item = PlayerPrefs::GetInt(tier.itemKey, 0);
    Log::Info(tier.groupLog + std::to_string(group));
    // Returns no result, so the counter restarts and the done key is set even if there was no such
    // item.
    Locking::UnlockObjInProgress(group, item);
    PlayerPrefs::SetInt(tier.progressKey, 0);
    PlayerPrefs::SetInt(tier.doneKey, 1);
    Log::Info(tier.groupLog + std::to_string(group) + tier.itemLog + std::to_string(item));
}

// The item key is kept, so later openings continue with the same item from a group that reads 0.
void ProgressUnlock::ClearPrefValuesMidleGroup() { PlayerPrefs::DeleteKey(keys::midlegroup); }
void ProgressUnlock::ClearPrefValuesPremiumGroup() { PlayerPrefs::DeleteKey(keys::premiumgroup); }

} // namespace game
