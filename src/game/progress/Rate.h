#pragma once
// Rate: the rating panel of the dress-up screen. The rate button turns the outfit score into one to
// five stars, reveals them one by one with a sound, stores the couple's outfit, rated clothes and
// picture, and adds a badge to the couple for five stars. The very first rating on a device always
// gives five stars.
//
//   Button "BtnRate" -> {"target": "/Rate", "component": "Rate", "handler": "BtnRate"}
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/dressup/IRatingPanel.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace services {
class ScreenHub;
}

namespace game {

class CheckItemComplect;
class DressUpContext;
class RestoringDollState;

class Rate : public engine::Component, public IRatingPanel {
    BV_COMPONENT(Rate, engine::Component)
public:
    // The engine's rating panel, or null.
    [[nodiscard]] static Rate* Instance();

    engine::Ref<engine::Object> panel_RATE;
    std::vector<engine::Ref<engine::Object>> stars_r; // background row, all revealed
    std::vector<engine::Ref<engine::Object>> stars;   // rated row; each star may carry an AudioSource
    int rate = 0;
    int count = 0;
    int number_star = 0;
    int number_star_r = 0;
    std::vector<engine::Ref<engine::Object>> achives;
    engine::Ref<engine::Object> btnEndRate;
    engine::Ref<engine::Object> ButtonBack;
    engine::Ref<engine::Object> PanetlRATE;
    // The outfit check; when empty, the screen's (CheckItemComplect::instance()).
    engine::Ref<CheckItemComplect> itemComplect;
    // Played with the badge reveal when the sound is on.
    engine::Ref<engine::AudioSource> fanfare;

    void BtnRate();
    void BtnCloseRate();
    // The end button: BtnCloseRate, then the panel and the end button hide.
    void ClosePanel();
    // Leaving the couple: btnEndRate, PanetlRATE and ButtonBack hide.
    void HideEndOfRating() override;
    void RateMaker(int amount);
    void BreackCity();
    void SaveRateClothes();

    // Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    [[nodiscard]] static int RoundHalfToEven(float value);
    // The stored badge count of the couple in play ("save_achive_" + "current_save").
    [[nodiscard]] static int BadgeCount();

    // Receives the couple being dressed and the outfit store, and joins the engine's screens.
    void Construct(services::ScreenHub& screens, DressUpContext& context, RestoringDollState& store);

    void Awake() override;
    void OnDestroy() override;

private:
    template <class T> [[nodiscard]] T* Screen() const;
    services::ScreenHub* _screens = nullptr;
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
    CheckItemComplect* Checker() const;
    void CheckBoth() const;
    void AddBadge();
    void ShowStar(engine::Object* star);
    static bool SoundOn();
    engine::Routine RevealRow(bool rated);
    engine::Routine RevealBadge();
};

} // namespace game
