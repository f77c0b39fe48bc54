#pragma once
// AudioSource: plays a clip (and one-shot clips) through the engine's sound device. Without a device
// nothing is heard, but the source keeps its state (playing, paused) as if it were.
// AudioListener: the global pause of every sound.
//
// A source plays only while its object is active and it is enabled; disabling or destroying it
// stops its sounds. `volume` is the source's volume in [0, 1]; SetVolume reaches the playing sounds
// at once, a direct write to the field at the source's next update. One-shots play beside the
// clip at volume x volumeScale, follow the source's volume and stop with it; IsPlaying is about the
// clip only.
#include "engine/assets/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
    BV_COMPONENT(AudioSource, Component)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true; // plays the clip each time the source is enabled
    bool mute = false;

    ~AudioSource() override;

    // Starts the clip from its beginning (stopping it first if it plays).
    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Stops the clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // The clip plays (not paused, not ended, not stopped).
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPaused() const { return _paused; }
    void SetVolume(float v);
    void SetMute(bool m);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    friend struct AudioChannels;
    struct Voice {
        ChannelId channel = -1;
        float scale = 1;
    };
    [[nodiscard]] float Effective() const;
    void ApplyVolume();
    bool StartVoice(const AudioClip& c, float scale, bool looping, Voice& out);
    void Release(Voice& v, bool stop);
    void Forget(ChannelId channel); // the device gave the channel to another source
    bool _silentPlaying = false;    // no device (or no decoded sound): the clip's state without sound
    float _silentElapsed = 0;
    bool _paused = false;
    bool _pausedByVolume = false; // the device can't pause channels: silenced instead
    float _applied = -1;          // effective volume last sent to the device
    Voice _main;
    std::vector<Voice> _oneShots;
};

// The global pause of all sound (for example while a full-screen ad shows).
class AudioListener {
public:
    static void SetPause(bool paused);
    [[nodiscard]] static bool IsPaused();
};

} // namespace engine
