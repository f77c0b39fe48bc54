#pragma once
// Badges of a couple: the count "save_achive_" + couple id grows by one per five-star rating (and
// once for the first rating ever). A couple card shows its badges with ShowAchiveOnPodium; badges
// are numbered from 0 and of badges 9..11 only the highest earned one stays visible.
//
// ShowAchiv: shows its `achive` object half a second after it starts.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace game {

class ShowAchiveOnPodium : public engine::Component {
    BV_COMPONENT(ShowAchiveOnPodium, engine::Component)
public:
    std::vector<engine::Ref<engine::Object>> achives; // the card's badge objects, in order
    int couple_id = 0;                                // set by the card list when it fills the card

    // Redraws the card's badges from the stored count (runs whenever the card is shown).
    void Show();
    // Hides every badge, then shows badges 0..n-1 that exist; badge 10 hides 9, badge 11 hides 10.
    static void ShowBadges(const std::vector<engine::Ref<engine::Object>>& badges, int n);
    // Shows badges 0..n-1 that exist, by the couple's stored count (hides none).
    void ShowEarned();
    [[nodiscard]] static int StoredCount(int coupleId);

    void OnEnable() override { Show(); }
    void Start() override { Show(); }
};

class ShowAchiv : public engine::Component {
    BV_COMPONENT(ShowAchiv, engine::Component)
public:
    engine::Ref<engine::Object> achive;

    void Start() override;

private:
    engine::Routine Reveal();
};

} // namespace game
