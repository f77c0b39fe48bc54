/*
 * Decodes clips and plays them on a fixed set of slots, or only keeps time for them when no device
 * is open. Decode yields a clip holding a mixer chunk or, when silent, just a length; Play puts it
 * in the first free slot and returns an id built from the slot and its generation, which later
 * calls resolve through SlotOf. With an open device SDL_mixer knows what is playing, otherwise
 * SlotBusy works it out from the channel's clock. The global pause and a channel's own hold are
 * separate states, and a channel runs only when neither is set.
 */
#include "engine/platform/sdl2/SdlAudioDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kName = "SdlAudioDevice - ";
// Keeps the largest id within int: 67108862 * 32 + 31 is 2147483615, just below INT_MAX.
constexpr int kMaxGeneration = INT_MAX / SdlAudioDevice::kChannels - 1;

class SdlSoundClip final : public SoundClip {
public:
    SdlSoundClip(Mix_Chunk* chunk, float length) : _chunk(chunk), _length(length) {}
    // Mix_FreeChunk halts the channels still playing it, and is safe after the device closed.
    ~SdlSoundClip() override {
        if (_chunk) Mix_FreeChunk(_chunk);
    }
    SdlSoundClip(const SdlSoundClip&) = delete;
    SdlSoundClip& operator=(const SdlSoundClip&) = delete;

    [[nodiscard]] float LengthSeconds() const override { return _length; }
    [[nodiscard]] Mix_Chunk* Chunk() const { return _chunk; }

private:
    Mix_Chunk* _chunk; // null on a silent device
    float _length;
};

// A volume of 0.5 becomes 64 on SDL_mixer's scale of 128.
int MixerVolume(float volume) { return static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)); }

uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }

// Length of an Ogg Vorbis stream without decoding it: the sample rate from the identification
// header, the sample count from the granule position of the last page.
bool VorbisLength(const std::vector<uint8_t>& bytes, double& seconds) {
    const size_t n = bytes.size();
    if (n < 28 || std::memcmp(bytes.data(), "OggS", 4) != 0) return false;
    const size_t segments = bytes[26];
    // The first packet follows the 27 fixed header bytes and the segment table. With one segment
    // it starts at 28 and the sample rate is at 40 to 43, which the size check below covers.
    const size_t packet = 27 + segments;
    if (packet + 16 > n || bytes[packet] != 1 || std::memcmp(&bytes[packet + 1], "vorbis", 6) != 0) return false;
    const uint32_t rate = ReadLe32(&bytes[packet + 12]);
    if (rate == 0) return false;
    // Walks back from the last place where a whole page header still fits: with 100 bytes that is
    // 73. The first match is then the last page, and reading its granule stays inside the buffer.
    for (size_t i = n - 27 + 1; i-- > 0;) {
        if (std::memcmp(&bytes[i], "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int b = 7; b >= 0; --b) granule = (granule << 8) | bytes[i + 6 + b];
        // All ones is Ogg's mark for a page on which no packet ends, so it is no sample count.
        if (granule == ~uint64_t{0}) return false;
        seconds = static_cast<double>(granule) / rate;
        return true;
    }
    return false;
}

} // namespace

SdlAudioDevice::SdlAudioDevice(bool open) {
    if (!open) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string(kName) + "no sound: cannot start SDL audio (" + SDL_GetError() + ")");
        return;
    }
    _audioSubsystem = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string(kName) + "no sound: cannot open the sound device (" + Mix_GetError() + ")");
        // Undone here because the destructor closes the mixer only when _open is set; clearing
        // _audioSubsystem keeps it from quitting SDL audio a second time.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioSubsystem = false;
        return;
    }
    Mix_AllocateChannels(kChannels);
    _open = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The mixer is closed before the SDL audio subsystem it runs on.
    if (_open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SoundClip> SdlAudioDevice::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no bytes to decode";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "sound file too large (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot read the bytes: ") + SDL_GetError();
        return nullptr;
    }
    if (_open) {
        // The 1 hands rw over to the loader, which closes it on failure as well.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) {
            error = std::string("not a sound SDL_mixer can decode: ") + Mix_GetError();
            return nullptr;
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Loading converted the samples to the device's format, so the length follows from the
        // device's values and not the file's. At 44100 Hz in 16-bit stereo a frame is 4 bytes, and
        // 176400 bytes last one second.
        Mix_QuerySpec(&frequency, &format, &channels);
        const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        const double length = frequency > 0 && frameBytes > 0 ? chunk->alen / frameBytes / frequency : 0;
        return std::make_shared<SdlSoundClip>(chunk, static_cast<float>(length));
    }
    // Silent: check the bytes as the mixer would, and keep only the length.
    double length = 0;
    // Reads the bytes directly and leaves rw at its start, so the WAV loader below can still use
    // it. On success rw has to be closed here, as no loader took it over.
    if (VorbisLength(bytes, length)) {
        SDL_RWclose(rw);
        return std::make_shared<SdlSoundClip>(nullptr, static_cast<float>(length));
    }
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 size = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &size)) {
        error = std::string("not a WAV or Ogg Vorbis sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(buffer);
    const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels);
    if (format.freq > 0 && frameBytes > 0) length = size / frameBytes / format.freq;
    return std::make_shared<SdlSoundClip>(nullptr, static_cast<float>(length));
}

int SdlAudioDevice::SlotOf(ChannelId id) const {
    // Generations in use start at 1, so no real id is below kChannels; this also turns away the -1
    // of a failed Play. Id 69 is slot 5 in generation 2.
    if (id < kChannels) return -1;
    const int slot = id % kChannels;
    return _channels[slot].generation == id / kChannels ? slot : -1;
}

double SdlAudioDevice::SilentPlayed(const Channel& channel) const {
    // While stopped, the time since resumedAt has already been added to playedSeconds.
    if (_paused || channel.held) return channel.playedSeconds;
    return channel.playedSeconds + std::chrono::duration<double>(Clock::now() - channel.resumedAt).count();
}

bool SdlAudioDevice::SlotBusy(int slot) const {
    if (_open) return Mix_Playing(slot) != 0;
    const Channel& c = _channels[slot];
    // A finished silent clip needs no clean-up: its slot counts as free once the played time
    // reaches the length.
    return c.active && (c.loop || SilentPlayed(c) < c.lengthSeconds);
}

ChannelId SdlAudioDevice::Play(const SoundClip& clip, float volume, bool loop) {
    // The cast is unchecked, so the clip has to come from an SdlAudioDevice.
    const auto& sound = static_cast<const SdlSoundClip&>(clip);
    int slot = 0;
    while (slot < kChannels && SlotBusy(slot)) ++slot;
    if (slot == kChannels) return -1;
    Channel& c = _channels[slot];
    if (_open) {
        if (!sound.Chunk()) {
            Log::Error(std::string(kName) + "Play was given a clip decoded by a silent device");
            return -1;
        }
        // The channel is chosen here, so its volume is set before the first sample plays.
        Mix_Volume(slot, _paused ? 0 : MixerVolume(volume));
        if (Mix_PlayChannel(slot, sound.Chunk(), loop ? -1 : 0) < 0) {
            Log::Error(std::string(kName) + "cannot play a clip: " + Mix_GetError());
            return -1;
        }
        // The clip was started at volume 0, so nothing is heard before the pause takes hold; its
        // real volume can be set now.
        if (_paused) {
            Mix_Pause(slot);
            Mix_Volume(slot, MixerVolume(volume));
        }
    } else {
        c.active = true;
        c.loop = loop;
        c.lengthSeconds = sound.LengthSeconds();
        c.playedSeconds = 0;
        // Also set under a global pause, where it is not read: SetPaused sets it anew when the
        // pause ends.
        c.resumedAt = Clock::now();
    }
    c.held = false;
    // Raised only once the start has succeeded, which outdates the slot's earlier id. It wraps to
    // 1 and not 0, because SlotOf refuses the ids of generation 0.
    c.generation = c.generation >= kMaxGeneration ? 1 : c.generation + 1;
    return c.generation * kChannels + slot;
}

void SdlAudioDevice::SetVolume(ChannelId channel, float volume) {
    const int slot = SlotOf(channel);
    if (slot >= 0 && _open) Mix_Volume(slot, MixerVolume(volume));
}

void SdlAudioDevice::Stop(ChannelId channel) {
    const int slot = SlotOf(channel);
    if (slot < 0) return;
    if (_open) Mix_HaltChannel(slot);
    _channels[slot].active = false;
}

bool SdlAudioDevice::IsPlaying(ChannelId channel) const {
    const int slot = SlotOf(channel);
    return slot >= 0 && SlotBusy(slot);
}

bool SdlAudioDevice::SetChannelPaused(ChannelId channel, bool paused) {
    const int slot = SlotOf(channel);
    if (slot < 0) return false;
    Channel& c = _channels[slot];
    // Without this, a second pause in a row would add the same stretch of time twice.
    if (c.held == paused) return true;
    if (_open) {
        if (paused)
            Mix_Pause(slot);
        else if (!_paused)
            Mix_Resume(slot);
    } else if (!_paused) {
        // Under a global pause only the flag changes: SetPaused has already counted the time
        // played, and when it ends it restarts the channels not held.
        const Clock::time_point now = Clock::now();
        if (paused)
            c.playedSeconds += std::chrono::duration<double>(now - c.resumedAt).count();
        else
            c.resumedAt = now;
    }
    c.held = paused;
    return true;
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (paused == _paused) return;
    if (_open) {
        if (paused) {
            Mix_Pause(-1);
        } else {
            // Channels held on their own stay paused.
            for (int slot = 0; slot < kChannels; ++slot)
                if (!_channels[slot].held) Mix_Resume(slot);
        }
    } else {
        const Clock::time_point now = Clock::now();
        for (Channel& c : _channels) {
            // A held channel's time was counted when it was held, and its clock restarts when the
            // hold ends.
            if (c.held) continue;
            if (paused)
                c.playedSeconds += std::chrono::duration<double>(now - c.resumedAt).count();
            else
                c.resumedAt = now;
        }
    }
    _paused = paused;
}

} // namespace engine
