/*
 * Keeps one background reference per world; each backg that starts overwrites it, so the latest
 * one counts.
 */
#include "shell/presentation/backg.h"

#include "engine/core/Scene.h"

namespace app {

BV_REFLECT(backg) {}

engine::Ref<engine::Object>& backg::BG() {
    struct Background {
        engine::Ref<engine::Object> object;
    };
    return engine::CurrentWorldShared<Background>().object;
}

void backg::Start() { BG() = GetObject(); }

} // namespace app
