/*
 * Plays a source's main clip and its one-shots on channels of the sound device, and keeps a shared
 * table of which source holds which channel. Play and PlayOneShot go through StartVoice, which
 * starts the sound and claims its channel; Update releases channels whose sound has ended.
 * Stopping, pausing and volume changes ask the table first, because a remembered channel may by
 * then carry another source's sound. When there is no device or no decoded sound, Play runs a
 * silent clock instead, so that IsPlaying still gives an answer.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <map>

namespace engine {

BV_REFLECT(AudioSource) {
    t.Field("clip", &AudioSource::clip, CanBeNull);
    t.Field("volume", &AudioSource::volume, CanBeZero);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Handler("Play", &AudioSource::Play);
    t.Handler("Stop", &AudioSource::Stop);
    t.Handler("Pause", &AudioSource::Pause);
    t.Handler("UnPause", &AudioSource::UnPause);
}

namespace {

// Looked up again at each use, so no source keeps a device pointer. Null when there is no engine
// or the engine has no sound device.
IAudioDevice* Device() {
    Engine* e = Engine::TryGet();
    return e ? e->Facilities().audio.get() : nullptr;
}

std::string Where(const Component& c) { return ObjectPath(c.GetObject()); }

} // namespace

// Which source holds each device channel. Devices reuse the channels of ended sounds, so a source
// that still remembers such a channel must let go of it before it stops or changes another's sound.
struct AudioChannels {
    using Key = std::pair<const IAudioDevice*, ChannelId>;
    // The key includes the device because channel numbers mean something only within one device.
    static std::map<Key, Ref<AudioSource>>& Owners() {
        static std::map<Key, Ref<AudioSource>> owners;
        return owners;
    }
    static void Claim(const IAudioDevice* d, ChannelId ch, AudioSource* s) {
        auto& owners = Owners();
        auto it = owners.find({d, ch});
        if (it != owners.end()) {
            AudioSource* previous = it->second.Get();
            // The earlier holder forgets the channel without stopping it, as the new sound already
            // runs there. The source itself is skipped: StartVoice has just stored this channel in
            // its voice, and Forget would wipe it.
            if (previous && previous != s) previous->Forget(ch);
        }
        owners[{d, ch}] = Ref<AudioSource>(s);
    }
    static bool Owns(const IAudioDevice* d, ChannelId ch, const AudioSource* s) {
        auto& owners = Owners();
        auto it = owners.find({d, ch});
        return it != owners.end() && it->second.Get() == s;
    }
    static void Drop(const IAudioDevice* d, ChannelId ch, const AudioSource* s) {
        // A source that has lost the channel must not erase the entry of its new holder.
        if (Owns(d, ch, s)) Owners().erase({d, ch});
    }
    static void DropAll(const AudioSource* s) {
        // Entries whose reference has become null are swept out along with those of this source.
        std::erase_if(Owners(), [s](const auto& e) { return e.second.Get() == s || e.second.IsNull(); });
    }
};

AudioSource::~AudioSource() { AudioChannels::DropAll(this); }

float AudioSource::Effective() const { return mute ? 0.f : std::clamp(volume, 0.f, 1.f); }

// False means there was no device or no decoded sound, and Play then falls back to the silent
// clock. A device with no free channel gives true with a negative channel in `out`: that sound is
// simply lost, and the source does not count as playing.
bool AudioSource::StartVoice(const AudioClip& c, float scale, bool looping, Voice& out) {
    IAudioDevice* d = Device();
    if (!d || !c.sound) return false;
    _applied = Effective();
    // _applied leaves out the voice's own scale: at volume 0.5 and scale 0.4 the device gets 0.2
    // while _applied stays 0.5.
    const ChannelId ch = d->Play(*c.sound, _applied * scale, looping);
    out = {ch, scale};
    if (ch < 0) {
        Log::Error("No free sound channel for '" + c.name + "' on '" + Where(*this) + "'");
        return true;
    }
    AudioChannels::Claim(d, ch, this);
    return true;
}

// Gives up a voice and resets it to channel -1. `stop` is false for a sound that has already
// ended. One-shots stay in their list, so callers remove the emptied entries themselves.
void AudioSource::Release(Voice& v, bool stop) {
    if (v.channel < 0) return;
    if (IAudioDevice* d = Device()) {
        if (stop && AudioChannels::Owns(d, v.channel, this)) d->Stop(v.channel);
        AudioChannels::Drop(d, v.channel, this);
    }
    v = {};
}

void AudioSource::Forget(ChannelId channel) {
    if (_main.channel == channel) _main = {};
    std::erase_if(_oneShots, [channel](const Voice& v) { return v.channel == channel; });
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Error("Can't play a disabled audio source on '" + Where(*this) + "'");
        return;
    }
    if (!clip) {
        Log::Error("Audio source on '" + Where(*this) + "' has no clip to play");
        return;
    }
    // Done before the restart, so that the new sound doesn't begin on a source still marked as
    // paused; paused one-shots resume with it.
    if (_paused) UnPause();
    Release(_main, true);
    _silentElapsed = 0;
    _silentPlaying = !StartVoice(*clip, 1, loop, _main);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Error("Can't play a disabled audio source on '" + Where(*this) + "'");
        return;
    }
    if (!oneShot) {
        Log::Error("PlayOneShot on '" + Where(*this) + "' was given no clip");
        return;
    }
    Voice v;
    // A negative scale counts as 0, while one above 1 passes through. Only a one-shot that got a
    // channel is remembered.
    if (StartVoice(*oneShot, std::max(0.f, volumeScale), false, v) && v.channel >= 0) _oneShots.push_back(v);
}

void AudioSource::Stop() {
    Release(_main, true);
    for (auto& v : _oneShots) Release(v, true);
    _oneShots.clear();
    _silentPlaying = false;
    _paused = false;
    _pausedByVolume = false;
}

void AudioSource::Pause() {
    // One-shots alone are enough to pause, although IsPlaying ignores them.
    if (_paused || (!IsPlaying() && _oneShots.empty())) return;
    // Set before the device is looked up, so that without one the silent clock still halts.
    _paused = true;
    IAudioDevice* d = Device();
    if (!d) return;
    auto pause = [&](Voice& v) {
        if (v.channel < 0 || !AudioChannels::Owns(d, v.channel, this)) return;
        // When the device refuses to pause the channel, its volume goes to 0 instead, and
        // _pausedByVolume tells UnPause to restore the volume.
        if (!d->SetChannelPaused(v.channel, true)) {
            d->SetVolume(v.channel, 0);
            _pausedByVolume = true;
        }
    };
    pause(_main);
    for (auto& v : _oneShots) pause(v);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    IAudioDevice* d = Device();
    if (d) {
        auto resume = [&](Voice& v) {
            if (v.channel < 0 || !AudioChannels::Owns(d, v.channel, this)) return;
            // The volume is worked out afresh, so changes made during the pause count: volume now
            // 0.5 with scale 0.5 gives 0.25.
            if (_pausedByVolume)
                d->SetVolume(v.channel, Effective() * v.scale);
            else
                d->SetChannelPaused(v.channel, false);
        };
        resume(_main);
        for (auto& v : _oneShots) resume(v);
    }
    // Cleared only after the loop, since resume reads it for each voice.
    _pausedByVolume = false;
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    if (_silentPlaying) return true;
    if (_main.channel < 0) return false;
    IAudioDevice* d = Device();
    return d && AudioChannels::Owns(d, _main.channel, this) && d->IsPlaying(_main.channel);
}

void AudioSource::ApplyVolume() {
    // Recorded even when nothing is sent, so that Update doesn't see the same difference again
    // every frame.
    _applied = Effective();
    if (_pausedByVolume) return; // stays silent until UnPause
    IAudioDevice* d = Device();
    if (!d) return;
    auto apply = [&](const Voice& v) {
        if (v.channel >= 0 && AudioChannels::Owns(d, v.channel, this)) d->SetVolume(v.channel, _applied * v.scale);
    };
    apply(_main);
    for (const auto& v : _oneShots) apply(v);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    ApplyVolume();
}

void AudioSource::OnEnable() {
    // The clip is tested here because Play would log an error for a source without one.
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    // Catches direct writes to `volume` and `mute`. _applied starts at -1, which no effective
    // volume equals.
    if (Effective() != _applied) ApplyVolume();
    // The silent clock stands still during either kind of pause. A looping clip, or one of length
    // 0, does not end by itself; a 2 second clip at 0.5 seconds an update ends on the fourth.
    if (_silentPlaying && !_paused && !AudioListener::IsPaused() && !loop && clip && clip->Length() > 0) {
        _silentElapsed += Time::UnscaledDeltaTime();
        if (_silentElapsed >= clip->Length()) _silentPlaying = false;
    }
    // Let go of channels whose sound has ended, so that a reused channel is never touched.
    IAudioDevice* d = Device();
    if (!d) return;
    auto ended = [&](const Voice& v) { return v.channel >= 0 && !d->IsPlaying(v.channel); };
    if (ended(_main)) Release(_main, false);
    for (auto& v : _oneShots)
        if (ended(v)) Release(v, false);
    // Erased after the loop, because removing entries inside it would upset the iteration.
    std::erase_if(_oneShots, [](const Voice& v) { return v.channel < 0; });
}

void AudioSource::OnDisable() { Stop(); }

// --- global pause -----------------------------------------------------------------------------

namespace {
bool g_paused = false;
uint64_t g_pausedEngine = 0; // the pause belongs to one engine
} // namespace

void AudioListener::SetPause(bool paused) {
    Engine* e = Engine::TryGet();
    g_paused = paused;
    g_pausedEngine = e ? e->Serial() : 0;
    if (IAudioDevice* d = Device()) d->SetPaused(paused);
}

bool AudioListener::IsPaused() {
    Engine* e = Engine::TryGet();
    // A pause set under an engine with another serial reads as off, as does any pause while no
    // engine exists.
    return g_paused && e && e->Serial() == g_pausedEngine;
}

} // namespace engine
