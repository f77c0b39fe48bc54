#pragma once
// PodiumManager: the list of couple cards, one per stored couple in creation order, followed by the
// plus card. The list is rebuilt each time it becomes active and after each deletion.
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <vector>

namespace services {
class ScreenHub;
}

namespace game {

class DataAchives;
class OpenDoll;

class PodiumManager : public engine::Component {
    BV_COMPONENT(PodiumManager, engine::Component)
public:
    engine::Ref<engine::Object> podium_default; // card template
    engine::Ref<engine::Object> panelPodiums;   // card parent
    std::vector<engine::Ref<DataAchives>> podiums;
    engine::Ref<engine::Object> plus;
    // Takes the cards' presses and delete buttons (empty: the couples screen of the engine's
    // screens at the time of the press). Cards are made at run time from a template, so their
    // controls are wired here rather than in data.
    engine::Ref<OpenDoll> opendoll;
    // The list's centre marker, handed to each card for the delete hint.
    engine::Ref<engine::Object> centr;

    void LoadPodiums();
    // `girl_id` is not used: a card shows its couple through the couple id.
    DataAchives* CreateNewPodium(int index, int boy_id, int girl_id, int couple_id);
    // Hides every card's delete button and enables its button again.
    void ClearButtonsDelete();
    // Redraws the badges of every live card: badges 0..n-1 by its couple's count (hides none).
    void ShowAchivements();

    // Receives the engine's screens (where the couples screen is found).
    void Construct(services::ScreenHub& screens) { _screens = &screens; }

    void Awake() override;
    void OnEnable() override;

private:
    void FitContent();
    std::vector<engine::Subscription> _cardPresses; // the cards' and their delete buttons' presses
    services::ScreenHub* _screens = nullptr;
};

} // namespace game
