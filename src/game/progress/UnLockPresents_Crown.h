#pragma once
// UnLockPresents_Crown: the crowns-and-presents screen (scene "PersonalArea"). It shows one crown per
// crown won and the presents won so far; a present won at the last show replays its opening
// animation after 2 s. The home button goes back to the dress-up screen.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

class UnLockPresents_Crown : public engine::Component {
    BV_COMPONENT(UnLockPresents_Crown, engine::Component)
public:
    std::vector<engine::Ref<engine::Image>> crowns;
    std::vector<engine::Ref<engine::Image>> presents;

    void BtnHome();
    void Start() override;

private:
    engine::Routine ReplayNewPresent(int index);
    static void ShowStill(engine::Image& present);
};

} // namespace game
