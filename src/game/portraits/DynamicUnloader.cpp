/*
 * Carries out the deferred release: a request only raises a flag, and Update acts on it once the
 * time check passes, then lowers the flag and counts the release. The accessors return references
 * into one state struct per world, so callers write to it through them.
 */
#include "game/portraits/DynamicUnloader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

using namespace engine;

BV_REFLECT(DynamicUnloader) { t.Field("lastCheck", &DynamicUnloader::lastCheck, CanBeZero); }

namespace {
struct UnloaderState {
    bool needUnload = false;
    Ref<DynamicUnloader> inst;
    int releases = 0;
};
UnloaderState& State() { return engine::CurrentWorldShared<UnloaderState>(); }
} // namespace

bool& DynamicUnloader::needUnload() { return State().needUnload; }
Ref<DynamicUnloader>& DynamicUnloader::_inst() { return State().inst; }
int& DynamicUnloader::releases() { return State().releases; }

void DynamicUnloader::Start() {
    // A later instance neither replaces the registered one nor marks its own object to survive
    // scene changes.
    if (_inst()) return;
    _inst() = this;
    World::DontDestroyOnLoad(GetObject());
}

void DynamicUnloader::Update() {
    if (Time::TimeSinceStart() > lastCheck + checkDelay && needUnload()) {
        Engine::Get().GetResources().UnloadUnusedAssets();
        needUnload() = false;
        ++releases();
    }
}

} // namespace game
