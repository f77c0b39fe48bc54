/*
 * Simulates channels as a map from number to state, where being in the map is what counts as
 * playing. Play adds an entry, and Stop or Advance removes it; a removed number is free again when
 * the channel count is limited. Time moves only in Advance, so a clip ends at a point the test
 * chooses. Calls are logged even when they change nothing, such as a volume set on an ended
 * channel.
 */
#include "engine/platform/testing/RecordingAudioDevice.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(&b[at], tag, 4) == 0;
}

} // namespace

std::shared_ptr<SoundClip> RecordingAudioDevice::MakeClip(float lengthSeconds, std::string label) {
    return std::make_shared<RecordingSoundClip>(lengthSeconds, std::move(label));
}

// Walks the RIFF chunks from offset 12, just past the two tags checked first. Each chunk has a
// 4-byte tag and a 4-byte little-endian size before its body. The format chunk must come before
// the data chunk, as the length is worked out as soon as the data is found.
std::shared_ptr<SoundClip> RecordingAudioDevice::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    if (!Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        error = "not a WAV file";
        return nullptr;
    }
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Read32(bytes, at + 4);
        // The byte rate lies 8 bytes into the format body, so the body must hold at least 12
        // bytes.
        if (Tag(bytes, at, "fmt ") && at + 8 + 12 <= bytes.size()) byteRate = Read32(bytes, at + 8 + 8);
        if (Tag(bytes, at, "data")) {
            if (byteRate == 0) break;
            // A data size beyond the end of the file is cut to the bytes really there. With 88200
            // bytes at 176400 bytes per second the clip lasts 0.5 seconds.
            const uint32_t available = static_cast<uint32_t>(std::min<size_t>(size, bytes.size() - at - 8));
            return MakeClip(static_cast<float>(available) / static_cast<float>(byteRate), "wav");
        }
        // Chunks start at even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    error = "WAV file without format or data";
    return nullptr;
}

ChannelId RecordingAudioDevice::Play(const SoundClip& clip, float volume, bool loop) {
    ChannelId id = -1;
    if (_maxChannels > 0) {
        for (ChannelId c = 0; c < _maxChannels; ++c)
            if (!_channels.contains(c)) {
                id = c;
                break;
            }
    } else {
        id = _next++;
    }
    const auto* recorded = dynamic_cast<const RecordingSoundClip*>(&clip);
    // Logged before the refusal below, so a play that found no free channel appears with channel
    // -1.
    plays.push_back({id, recorded ? recorded->Label() : std::string(), volume, loop});
    if (id < 0) return -1;
    _channels[id] = Channel{clip.LengthSeconds(), volume, 0, loop, false};
    return id;
}

void RecordingAudioDevice::SetVolume(ChannelId channel, float volume) {
    volumes.push_back({channel, volume});
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.volume = volume;
}

void RecordingAudioDevice::Stop(ChannelId channel) {
    stops.push_back(channel);
    _channels.erase(channel);
}

bool RecordingAudioDevice::IsPlaying(ChannelId channel) const { return _channels.contains(channel); }

void RecordingAudioDevice::SetPaused(bool paused) {
    pauses.push_back(paused);
    _paused = paused;
}

bool RecordingAudioDevice::SetChannelPaused(ChannelId channel, bool paused) {
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.paused = paused;
    return true;
}

void RecordingAudioDevice::Advance(float seconds) {
    if (_paused) return;
    for (auto it = _channels.begin(); it != _channels.end();) {
        Channel& c = it->second;
        if (!c.paused) c.elapsed += seconds;
        // A looping channel is never removed here, and its elapsed time keeps growing past the
        // clip length.
        if (!c.loop && c.elapsed >= c.length)
            it = _channels.erase(it);
        else
            ++it;
    }
}

bool RecordingAudioDevice::ChannelPaused(ChannelId channel) const {
    auto it = _channels.find(channel);
    return it != _channels.end() && it->second.paused;
}

float RecordingAudioDevice::VolumeOf(ChannelId channel) const {
    auto it = _channels.find(channel);
    return it == _channels.end() ? -1.f : it->second.volume;
}

float RecordingAudioDevice::ElapsedOf(ChannelId channel) const {
    auto it = _channels.find(channel);
    return it == _channels.end() ? 0.f : it->second.elapsed;
}

} // namespace engine
