#pragma once
// The tutorial as the preloader sees it: on a first run the preloader starts the tutorial's start
// routine (on itself). The tutorial registers itself under this interface in the application
// container when it is part of the build; without one, no tutorial starts.
#include "engine/core/Routine.h"

namespace app {

class ITutorialStart {
public:
    virtual ~ITutorialStart() = default;
    [[nodiscard]] virtual engine::Routine StartTutorial() = 0;
};

} // namespace app
