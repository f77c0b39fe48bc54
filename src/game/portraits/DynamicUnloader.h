#pragma once
// DynamicUnloader: one release of unreferenced packaged resources, deferred to a frame after the
// request and shared by all requests of that frame. The first instance survives scene changes.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class DynamicUnloader : public engine::Component {
    BV_COMPONENT(DynamicUnloader, engine::Component)
public:
    static inline bool needUnload = false;
    static inline engine::Ref<DynamicUnloader> _inst;
    static constexpr float checkDelay = 0.5f;
    float lastCheck = 0;

    static void ConfirmNeedUnload() { needUnload = true; }
    // Releases done so far in this process (tests and the developer overlay read it).
    static inline int releases = 0;

    void Start() override;
    void Update() override;
};

} // namespace game
