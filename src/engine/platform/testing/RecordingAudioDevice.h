#pragma once
// A sound device for tests: plays nothing, records every call, and lets the test move time on.
// Clips have the length the test gives them (or the length of a WAV file's data); a non-looping
// channel plays until it is stopped or `Advance` has moved its unpaused time past the clip's length.
#include "engine/platform/AudioDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RecordingSoundClip : public SoundClip {
public:
    RecordingSoundClip(float length, std::string label) : _length(length), _label(std::move(label)) {}
    [[nodiscard]] float LengthSeconds() const override { return _length; }
    [[nodiscard]] const std::string& Label() const { return _label; }

private:
    float _length;
    std::string _label;
};

class RecordingAudioDevice : public IAudioDevice {
public:
    struct PlayCall {
        ChannelId channel = -1;
        std::string label; // the clip's label
        float volume = 0;
        bool loop = false;
    };
    struct VolumeCall {
        ChannelId channel = -1;
        float volume = 0;
    };

    // maxChannels > 0 hands out the lowest free channel below it, reusing finished ones as mixers do
    // (and refuses with -1 when all are busy); 0 gives every play a new channel number.
    explicit RecordingAudioDevice(int maxChannels = 0) : _maxChannels(maxChannels) {}

    static std::shared_ptr<SoundClip> MakeClip(float lengthSeconds, std::string label = {});

    // IAudioDevice. Decode accepts PCM WAV bytes (length from the data size), nothing else.
    std::shared_ptr<SoundClip> Decode(const std::vector<uint8_t>& bytes, std::string& error) override;
    ChannelId Play(const SoundClip& clip, float volume, bool loop) override;
    void SetVolume(ChannelId channel, float volume) override;
    void Stop(ChannelId channel) override;
    [[nodiscard]] bool IsPlaying(ChannelId channel) const override;
    void SetPaused(bool paused) override;
    bool SetChannelPaused(ChannelId channel, bool paused) override;

    // Moves the time of every sounding channel on; non-looping ones end after their length.
    void Advance(float seconds);

    // What happened, in call order.
    std::vector<PlayCall> plays;
    std::vector<VolumeCall> volumes;
    std::vector<ChannelId> stops;
    std::vector<bool> pauses; // SetPaused calls

    [[nodiscard]] bool Paused() const { return _paused; }
    [[nodiscard]] bool ChannelPaused(ChannelId channel) const;
    // Current volume of a live channel (-1 when it has ended).
    [[nodiscard]] float VolumeOf(ChannelId channel) const;
    [[nodiscard]] float ElapsedOf(ChannelId channel) const;
    // Channels still playing (paused ones included).
    [[nodiscard]] int LiveChannels() const { return static_cast<int>(_channels.size()); }

private:
    struct Channel {
        float length = 0;
        float volume = 0;
        float elapsed = 0;
        bool loop = false;
        bool paused = false;
    };
    int _maxChannels;
    ChannelId _next = 0;
    bool _paused = false;
    std::map<ChannelId, Channel> _channels;
};

} // namespace engine
