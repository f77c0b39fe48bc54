/*
 * Builds the screen once, in Start, from stored counters: it sets the volume of the audio sources
 * under it, switches on crowns and shows presents as still pictures. ShowStill and
 * ReplayNewPresent work against each other: the first turns a present's animator and first child
 * off, the second turns them on again for the newest present. Start therefore stills the presents
 * before it starts the replay, which acts two seconds later.
 */
#include "game/progress/UnLockPresents_Crown.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/persistence/Keys.h"
#include "shell/flow/SceneFlow.h"

namespace game {

using namespace engine;

BV_REFLECT(UnLockPresents_Crown) {
    t.Field("crowns", &UnLockPresents_Crown::crowns);
    t.Field("presents", &UnLockPresents_Crown::presents);
    t.Handler("BtnHome", &UnLockPresents_Crown::BtnHome);
}

void UnLockPresents_Crown::BtnHome() { SceneManager::LoadScene(app::Scenes::GameDressUp); }

void UnLockPresents_Crown::ShowStill(Image& present) {
    Object* o = present.GetObject();
    if (auto* animator = o->GetComponent<Animator>()) animator->SetEnabled(false);
    if (Object* child = o->Child(0)) child->SetActive(false);
    o->SetActive(true);
}

void UnLockPresents_Crown::Start() {
    const float volume = PlayerPrefs::GetInt(keys::muz, 1) != 0 ? 1.f : 0.f;
    for (AudioSource* source : GetObject()->GetComponentsInChildren<AudioSource>(true)) source->SetVolume(volume);

    const int crownCount = PlayerPrefs::GetInt(keys::crowns, 0);
    // The second bound caps the stored number: 7 stored with 5 slots lights 5 crowns. Empty slots
    // are skipped.
    for (int i = 0; i < crownCount && i < static_cast<int>(crowns.size()); ++i)
        if (crowns[static_cast<size_t>(i)]) crowns[static_cast<size_t>(i)]->GetObject()->SetActive(true);

    const int won = PlayerPrefs::GetInt(keys::presents, 0);
    const int count = static_cast<int>(presents.size());
    // The stored number serves as the index of the newest present: with 2 stored and 5 slots,
    // slots 0, 1 and 2 are shown. From 5 up it lies past the list, so the whole list is shown and
    // no replay starts.
    if (won < count) {
        for (int i = 0; i <= won; ++i) {
            Log::Info("presents = " + std::to_string(won));
            if (presents[static_cast<size_t>(i)]) ShowStill(*presents[static_cast<size_t>(i)]);
        }
    } else {
        for (auto& present : presents)
            if (present) ShowStill(*present);
        Log::Info("presents = " + std::to_string(won));
    }
    if (PlayerPrefs::GetInt(keys::newpresent, 0) == 1 && won < count) StartRoutine(ReplayNewPresent(won));
}

Routine UnLockPresents_Crown::ReplayNewPresent(int index) {
    co_await Seconds(2);
    Image* present = presents[static_cast<size_t>(index)].Get();
    if (present) {
        Object* o = present->GetObject();
        // The object is off while its animator and child are switched on, so they come into view
        // together.
        o->SetActive(false);
        if (auto* animator = o->GetComponent<Animator>()) animator->SetEnabled(true);
        if (Object* child = o->Child(0)) child->SetActive(true);
        o->SetActive(true);
        if (auto* sound = o->GetComponent<AudioSource>()) sound->Play();
    }
    // Cleared last, so a routine that ends before this line leaves the flag at 1 and the next
    // Start replays the present again.
    PlayerPrefs::SetInt(keys::newpresent, 0);
}

} // namespace game
