/*
 * Plays a one-time hint when a card starts, provided the stored flag is still 0. Start shows the
 * blocker and the finger and launches a routine, which hides both after the wait and then stores
 * the flag.
 */
#include "game/couples/DataAchives.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/Keys.h"

namespace game {

using namespace engine;

BV_REFLECT(DataAchives) {
    t.Field("id", &DataAchives::id, CanBeZero | RuntimeOnly);
    t.Field("couple_id", &DataAchives::couple_id, CanBeZero | RuntimeOnly);
    t.Field("num_boy", &DataAchives::num_boy, CanBeZero | RuntimeOnly);
    t.Field("achives", &DataAchives::achives, CanBeEmpty | CanHaveNullElements);
    t.Field("button_delete", &DataAchives::button_delete);
    t.Field("block", &DataAchives::block);
    t.Field("finger_trash", &DataAchives::finger_trash);
    t.Field("centr", &DataAchives::centr, CanBeNull);
}

void DataAchives::Start() {
    // The id must be set before Start runs, since the default 0 means the first card, which gives
    // no hint.
    if (id <= 0 || PlayerPrefs::GetInt(keys::finger_trash, 0) != 0) return;
    // The list content moves so that the marker's x is where the hint points.
    if (Object* parent = GetObject()->Parent(); parent && centr) {
        // Only x is replaced; the parent keeps its y and z.
        Vec3 p = parent->Position();
        p.x = centr->Position().x;
        parent->SetPosition(p);
    }
    if (block) block->SetActive(true);
    if (finger_trash) finger_trash->SetActive(true);
    StartRoutine(HideHint());
}

Routine DataAchives::HideHint() {
    co_await Seconds(kHintSeconds);
    if (block) block->SetActive(false);
    if (finger_trash) finger_trash->SetActive(false);
    // Stored after the wait, so the hint counts as played only once it has run its full time.
    PlayerPrefs::SetInt(keys::finger_trash, 1);
}

} // namespace game
