#pragma once
// StarCabaleros: one of the stars that fly to the gentleman. Its animation drives `ellapsedPath`
// from 0 to 1; the star stands at start + (target - start) * ellapsedPath. The last star, when its
// path ends, shows the gentleman.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class StarCabaleros : public engine::Component {
    BV_COMPONENT(StarCabaleros, engine::Component)
public:
    engine::Ref<engine::Object> toPoint;
    float ellapsedPath = 0;
    engine::Vec2 startPos;
    bool isLast = false;

    void Start() override;
    void Update() override;

private:
    engine::Vec2 _target; // toPoint in this star's anchored coordinates
    bool _done = false;
};

} // namespace game
