#pragma once
// Marks a background item (a city picture). When it starts, its object becomes `BG`, the
// background the couple start leaves out of the saved items.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace app {

class backg : public engine::Component {
    BV_COMPONENT(backg, engine::Component)
public:
    // This engine's current background object (its world keeps it).
    static engine::Ref<engine::Object>& BG();

    void Start() override;
};

} // namespace app
