#pragma once
// Carousel effect: an element grows and drops as it nears the centre.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class DistanceToCentr : public engine::Component {
    BV_COMPONENT(DistanceToCentr, engine::Component)
public:
    engine::Ref<engine::Object> centr;
    int m_IndexNumber = 0;
    float dist = 0;

    void Start() override;
    void Update() override;
};

} // namespace game
