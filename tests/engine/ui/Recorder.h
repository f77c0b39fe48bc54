#pragma once
// A component whose handlers record what the widgets' events passed, for bindings in scene files.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {
class ScrollRect;
}

namespace uitest {

class Recorder : public engine::Component {
    BV_COMPONENT(Recorder, engine::Component)
public:
    std::vector<bool> bools;
    std::vector<float> floats;
    std::vector<engine::ScrollRect*> scrolls;
    void OnBool(bool v) { bools.push_back(v); }
    void OnFloat(float v) { floats.push_back(v); }
    void OnScroll(engine::ScrollRect* s) { scrolls.push_back(s); }
};

} // namespace uitest
