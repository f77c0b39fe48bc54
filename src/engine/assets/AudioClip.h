#pragma once
// A decoded sound, loaded from the packaged audio folder.
#include "engine/platform/AudioDevice.h"

#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    std::string name;
    std::shared_ptr<SoundClip> sound; // null when the device could not decode it (silent device)
    [[nodiscard]] float Length() const { return sound ? sound->LengthSeconds() : 0.f; }
};

} // namespace engine
