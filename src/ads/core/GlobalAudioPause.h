#pragma once
// The game's global audio pause switch, as the ad service uses it around full-screen ads.
namespace ads {

// Pauses or resumes every sound at once; nothing happens without an audio device.
void SetGlobalAudioPaused(bool paused);

} // namespace ads
