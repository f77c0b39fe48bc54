#pragma once
// TutoPartScroll: a step that scrolls a list by itself (showing the player that it moves) and ends
// when the list reaches its target position.
#include "game/tutorial/TutoPart.h"

namespace engine {
class ScrollRect;
}

namespace game {

class TutoPartScroll : public TutoPart {
    BV_COMPONENT(TutoPartScroll, TutoPart)
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    float ItemPosOnRect = 0; // the normalised position to reach
    float waitTime = 0;
    bool horisontal = false;
    bool vertical = false;
    float speed = 1;

    void DoAnimation() override;

private:
    engine::Routine Slide();
};

} // namespace game
