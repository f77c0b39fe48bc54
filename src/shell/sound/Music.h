#pragma once
// A sound button that flips the stored sound switch "muz" for its first three presses; from the
// fourth press on it only turns itself off (and says so in the log).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace app {

class Music : public engine::Component {
    BV_COMPONENT(Music, engine::Component)
public:
    bool on = true;
    int coun_bag = 0; // presses so far

    void BtnSound();
};

} // namespace app
