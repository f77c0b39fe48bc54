/*
 * Switches on animator bools for entries of an authored list and slides the strip to the newest
 * one. Showing a new reward activates the panel, moves the content, sets the entry's bool and then
 * plays the sound; marking an old one only sets its bool. Index lookups go through one
 * bounds-checked function, so an index without an entry logs an error and leaves the animators
 * alone.
 */
#include "game/cities/Panel_BG_Rewards.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/persistence/Keys.h"

namespace game {

using namespace engine;

BV_REFLECT(Panel_BG_Rewards) {
    t.Field("scrollRect", &Panel_BG_Rewards::scrollRect);
    t.Field("rewards", &Panel_BG_Rewards::rewards);
    t.Field("contentPanel", &Panel_BG_Rewards::contentPanel);
    t.Field("audios", &Panel_BG_Rewards::audios, CanBeNull);
    t.Handler("ShowNewBGReward", &Panel_BG_Rewards::ShowNewBGReward);
    t.Handler("RewardAlreadyOpen", &Panel_BG_Rewards::RewardAlreadyOpen);
    t.Handler("FocusOnElement", &Panel_BG_Rewards::FocusOnElement);
    t.Handler("GetNewReward", &Panel_BG_Rewards::GetNewReward);
}

Animator* Panel_BG_Rewards::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(rewards.size()) || !rewards[static_cast<size_t>(index)]) {
        // One entry per openable city is authored data; a missing one must not stop the check.
        Log::Error("Panel_BG_Rewards: '" + GetObject()->Path() + "' has no reward entry " + std::to_string(index) +
                   " (" + std::to_string(rewards.size()) + " authored); add one per city that can open");
        return nullptr;
    }
    return rewards[static_cast<size_t>(index)].Get();
}

void Panel_BG_Rewards::ShowNewBGReward(int number) {
    if (number < 0) return;
    GetObject()->SetActive(true);
    FocusOnElement(number);
    if (Animator* a = Entry(number)) a->SetBool("GetReaward", true);
    // The stored setting counts as on until something else has been saved, because the default is
    // 1.
    if (PlayerPrefs::GetInt(keys::muz, 1) == 1 && audios) audios->Play();
}

void Panel_BG_Rewards::RewardAlreadyOpen(int number) {
    if (Animator* a = Entry(number)) a->SetBool("ShowReward", true);
}

void Panel_BG_Rewards::FocusOnElement(int index) {
    Animator* entry = Entry(index);
    if (!entry || !contentPanel) return;
    const Object* strip = scrollRect ? scrollRect->GetObject() : GetObject();
    // Both points are taken into the strip's local space, so their difference does not depend on
    // where the strip stands. With the content at x 100 and the entry at x 340, the content's
    // anchored x becomes -240.
    const Vec2 content = strip->InverseTransformPoint(
        Vec2{contentPanel->GetObject()->Position().x, contentPanel->GetObject()->Position().y});
    const Vec2 element =
        strip->InverseTransformPoint(Vec2{entry->GetObject()->Position().x, entry->GetObject()->Position().y});
    contentPanel->anchoredPosition = Vec2{content.x - element.x, content.y - element.y};
}

void Panel_BG_Rewards::GetNewReward() { ShowNewBGReward(4); }

} // namespace game
