#pragma once
// TutoPartShowAnimUntilEnd: a step that ends when its hint animation calls EndAnimation at its end.
#include "game/tutorial/TutoPart.h"

namespace game {

class TutoPartShowAnimUntilEnd : public TutoPart {
    BV_COMPONENT(TutoPartShowAnimUntilEnd, TutoPart)
public:
    void EndAnimation();
};

} // namespace game
