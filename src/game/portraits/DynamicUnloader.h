#pragma once
// DynamicUnloader: one release of unreferenced packaged resources, deferred to a frame after the
// request and shared by all requests of that frame. The first instance survives scene changes. The
// request flag, the instance and the count belong to one engine (its world keeps them).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class DynamicUnloader : public engine::Component {
    BV_COMPONENT(DynamicUnloader, engine::Component)
public:
    static bool& needUnload();
    static engine::Ref<DynamicUnloader>& _inst();
    static constexpr float checkDelay = 0.5f;
    float lastCheck = 0;

    static void ConfirmNeedUnload() { needUnload() = true; }
    // Releases done so far by this engine (tests and the developer overlay read it).
    static int& releases();

    void Start() override;
    void Update() override;
};

} // namespace game
