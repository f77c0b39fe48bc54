/*
 * Hands the pause flag to the engine's audio device, if an engine is running.
 */
#include "ads/core/GlobalAudioPause.h"

#include "engine/core/Engine.h"

namespace ads {

void SetGlobalAudioPaused(bool paused) {
    auto* engine = engine::Engine::TryGet();
    if (!engine) return;
    if (auto& audio = engine->Facilities().audio) audio->SetPaused(paused);
}

} // namespace ads
