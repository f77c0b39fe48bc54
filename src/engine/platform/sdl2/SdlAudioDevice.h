#pragma once
// Sound through SDL_mixer on kChannels channels. SDL_AUDIODRIVER picks the driver as usual
// ("dummy" in tests and headless runs).
// When no sound device opens (no sound card, no driver), one error line is logged and the device
// is silent: WAV and Ogg Vorbis clips still decode and channels still "play" for the clip's length
// in real time (paused time excluded), so the game runs the same without sound.
// Channel ids carry a generation: once a channel has been reused, an older id reads as not
// playing and Stop/SetVolume on it do nothing. A sound started while paused starts paused.
// Main thread only.
#include "engine/platform/AudioDevice.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

class SdlAudioDevice final : public IAudioDevice {
public:
    static constexpr int kChannels = 32;

    // `open` false: silent from the start, without touching SDL's audio.
    explicit SdlAudioDevice(bool open = true);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::shared_ptr<SoundClip> Decode(const std::vector<uint8_t>& bytes, std::string& error) override;
    // Volume 0..1. -1 when every channel is busy.
    ChannelId Play(const SoundClip& clip, float volume, bool loop) override;
    void SetVolume(ChannelId channel, float volume) override;
    void Stop(ChannelId channel) override;
    [[nodiscard]] bool IsPlaying(ChannelId channel) const override;
    bool SetChannelPaused(ChannelId channel, bool paused) override;
    void SetPaused(bool paused) override;

    [[nodiscard]] bool IsSilent() const { return !_open; }
    [[nodiscard]] bool IsPaused() const { return _paused; }

private:
    using Clock = std::chrono::steady_clock;
    struct Channel {
        int generation = 0;
        bool held = false; // paused on its own, stays paused when the global pause ends
        // Silent device only.
        bool active = false;
        bool loop = false;
        double lengthSeconds = 0;
        double playedSeconds = 0; // before the last resume
        Clock::time_point resumedAt{};
    };

    [[nodiscard]] int SlotOf(ChannelId id) const;
    [[nodiscard]] bool SlotBusy(int slot) const;
    [[nodiscard]] double SilentPlayed(const Channel& channel) const;

    bool _open = false;
    bool _audioSubsystem = false;
    bool _paused = false;
    std::array<Channel, kChannels> _channels{};
};

} // namespace engine
