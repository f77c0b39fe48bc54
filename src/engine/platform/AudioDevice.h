#pragma once
// Sound door: decoded clips played on channels, with a global pause.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundClip {
public:
    virtual ~SoundClip() = default;
    [[nodiscard]] virtual float LengthSeconds() const = 0;
};

using ChannelId = int; // -1: no channel

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Decodes WAV/OGG bytes; nullptr when they are not sound.
    virtual std::shared_ptr<SoundClip> Decode(const std::vector<uint8_t>& bytes, std::string& error) = 0;
    virtual ChannelId Play(const SoundClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(ChannelId channel, float volume) = 0;
    virtual void Stop(ChannelId channel) = 0;
    [[nodiscard]] virtual bool IsPlaying(ChannelId channel) const = 0;
    // Pauses or resumes every channel at once. Channels started while paused wait for the resume.
    virtual void SetPaused(bool paused) = 0;
    // Pauses or resumes one channel; a channel sounds only while neither it nor the device is paused.
    // False when the device can't pause single channels (the caller then silences it instead).
    virtual bool SetChannelPaused(ChannelId channel, bool paused) { return false; }
};

} // namespace engine
