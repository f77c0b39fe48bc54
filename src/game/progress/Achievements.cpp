/*
 * Turns a couple's stored badge count into visible badge objects, and reveals a single object
 * after a delay. The count is read from the preferences at every redraw, so a card needs only its
 * couple_id set before Show runs.
 */
#include "game/progress/Achievements.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/persistence/Keys.h"

namespace game {

using namespace engine;

BV_REFLECT(ShowAchiveOnPodium) {
    t.Field("achives", &ShowAchiveOnPodium::achives);
    t.Field("couple_id", &ShowAchiveOnPodium::couple_id, CanBeZero);
}

BV_REFLECT(ShowAchiv) { t.Field("achive", &ShowAchiv::achive); }

int ShowAchiveOnPodium::StoredCount(int coupleId) { return PlayerPrefs::GetInt(keys::SaveAchive(coupleId)); }

void ShowAchiveOnPodium::ShowBadges(const std::vector<Ref<Object>>& badges, int n) {
    for (const auto& b : badges)
        if (b) b->SetActive(false);
    const int size = static_cast<int>(badges.size());
    // The stored count may exceed the list, so both limits apply; an empty slot is skipped but
    // keeps its number.
    for (int j = 0; j < n && j < size; ++j) {
        if (badges[static_cast<size_t>(j)]) badges[static_cast<size_t>(j)]->SetActive(true);
        // With n = 12, step 10 hides badge 9 and step 11 hides badge 10, leaving 0..8 and 11.
        if ((j == 10 || j == 11) && badges[static_cast<size_t>(j - 1)])
            badges[static_cast<size_t>(j - 1)]->SetActive(false);
    }
}

void ShowAchiveOnPodium::Show() { ShowBadges(achives, StoredCount(couple_id)); }

void ShowAchiveOnPodium::ShowEarned() {
    const int n = StoredCount(couple_id);
    for (int j = 0; j < n && j < static_cast<int>(achives.size()); ++j)
        if (achives[static_cast<size_t>(j)]) achives[static_cast<size_t>(j)]->SetActive(true);
}

void ShowAchiv::Start() { StartRoutine(Reveal()); }

Routine ShowAchiv::Reveal() {
    co_await Seconds(0.5f);
    // Tested after the wait, because the object may have gone in the meantime.
    if (achive) achive->SetActive(true);
}

} // namespace game
