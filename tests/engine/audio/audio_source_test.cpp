/*
 * Drives AudioSource and AudioListener through a running engine whose audio device is a recording
 * fake, and compares what a source reports with the plays, stops, volumes and pauses the device
 * received. Start hands the device to the engine and keeps a raw pointer for the checks; Source
 * then builds an object whose source is configured before it becomes active. Two clocks are in
 * use: device->Advance moves the sounds on the device, while Frames runs engine updates. The
 * engine has to be started before Source is called.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/platform/testing/RecordingAudioDevice.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

// The name also becomes the label the device records for a play, which lets a test tell which clip
// was started. The length is in seconds.
std::shared_ptr<AudioClip> Clip(const std::string& name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sound = RecordingAudioDevice::MakeClip(length, name);
    return c;
}

// A device that can only pause everything at once.
class NoChannelPauseDevice : public RecordingAudioDevice {
public:
    // Returning false says that a single channel can't be held, so AudioSource::Pause has to fall
    // back on volume.
    bool SetChannelPaused(ChannelId, bool) override { return false; }
};

class AudioTest : public enginetest::EngineTest {
protected:
    // The raw pointer is taken before the move because ownership goes to the engine with the
    // platform. It may be used only while that engine lives; a second Start points it at the new
    // device.
    void Start(std::unique_ptr<RecordingAudioDevice> d = std::make_unique<RecordingAudioDevice>()) {
        device = d.get();
        Platform p;
        p.audio = std::move(d);
        StartEngine(std::move(p));
    }
    // A source set up before it wakes, as scene data would have it.
    AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip, bool playOnAwake = false,
                        float volume = 1, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        // The object is inactive while the component is added, so the source can't wake until its
        // fields are set. Without this, a source that plays on awake would be enabled before it
        // had its clip.
        o->SetActive(false);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = playOnAwake;
        s->volume = volume;
        o->SetActive(true);
        return s;
    }
    // Not owned. It stays null in a test that calls StartEngine without a device.
    RecordingAudioDevice* device = nullptr;
};

TEST_F(AudioTest, PlayFollowsVolumeAndMuteAndEndsWithItsClip) {
    Start();
    AudioSource* s = Source("Music", Clip("music", 2), false, 0.5f);
    EXPECT_TRUE(device->plays.empty()) << "playOnAwake off";
    s->Play();
    ASSERT_EQ(device->plays.size(), 1u);
    // plays is a log that keeps entries after their sound has ended, so index 0 goes on naming the
    // first play.
    const ChannelId ch = device->plays[0].channel;
    EXPECT_EQ(device->plays[0].label, "music");
    EXPECT_FLOAT_EQ(device->plays[0].volume, 0.5f);
    EXPECT_FALSE(device->plays[0].loop);
    EXPECT_TRUE(s->IsPlaying());

    s->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.25f) << "at once";
    // Writing the field bypasses SetVolume, so the device hears of the new value only when a frame
    // updates the source.
    s->volume = 0.8f;
    Frames(1);
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.8f) << "a field write by the next update";
    s->SetMute(true);
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.f);
    // Muting leaves the volume field alone, which is why 0.8 comes back here without being set
    // again.
    s->SetMute(false);
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.8f);

    // 2.5 s runs past the 2 s clip, so it ends with no call to Stop.
    device->Advance(2.5f);
    EXPECT_FALSE(s->IsPlaying()) << "a clip that does not loop ends";

    s->loop = true;
    s->Play();
    EXPECT_TRUE(device->plays.back().loop);
    // Ten seconds is five lengths of the clip; only the loop flag handed over at Play keeps it
    // going.
    device->Advance(10);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(device->stops.back(), device->plays.back().channel);
    EXPECT_EQ(device->LiveChannels(), 0);
}

TEST_F(AudioTest, PlayRestartsAndPlaysOnEachEnable) {
    Start();
    AudioSource* s = Source("Music", Clip("music", 5), true);
    ASSERT_EQ(device->plays.size(), 1u) << "playOnAwake plays when enabled";
    s->Play();
    ASSERT_EQ(device->plays.size(), 2u);
    // Comparing the whole list also proves that nothing else was stopped.
    EXPECT_EQ(device->stops, std::vector<ChannelId>{device->plays[0].channel}) << "the running clip stops first";
    EXPECT_EQ(device->LiveChannels(), 1);
    s->SetEnabled(false);
    // Disabling ends the running sound and enabling plays on awake again, so plays grows from 2 to
    // 3 while one channel stays live.
    s->SetEnabled(true);
    EXPECT_EQ(device->plays.size(), 3u);
    EXPECT_EQ(device->LiveChannels(), 1);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndFollowTheSource) {
    Start();
    AudioSource* s = Source("Sfx", Clip("music", 5), false, 0.8f);
    s->Play();
    s->PlayOneShot(Clip("pop", 0.5f), 0.5f);
    ASSERT_EQ(device->plays.size(), 2u);
    EXPECT_EQ(device->plays[1].label, "pop");
    // A one-shot sounds at the source's volume times its own scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(device->plays[1].volume, 0.4f);
    EXPECT_EQ(device->LiveChannels(), 2) << "the clip goes on";
    s->SetVolume(0.5f);
    // The scale stays with the one-shot while it sounds, so a new source volume gives 0.5 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(device->VolumeOf(device->plays[1].channel), 0.25f);
    s->Stop();
    EXPECT_EQ(device->LiveChannels(), 0);

    s->PlayOneShot(Clip("pop", 0.5f));
    EXPECT_FALSE(s->IsPlaying()) << "IsPlaying is about the clip";
    enginetest::LogCapture log;
    // A null clip is reported in the log and otherwise ignored, so the capture must exist before
    // this call.
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.HasError("was given no clip"));
}

TEST_F(AudioTest, SoundsStopWhenTheSourceGoes) {
    struct Case {
        const char* name;
        // The parent is passed too, because one case acts above the source's own object.
        std::function<void(AudioSource*, Object* parent)> go;
    };
    const Case cases[] = {
        {"source disabled", [](AudioSource* s, Object*) { s->SetEnabled(false); }},
        {"object deactivated", [](AudioSource* s, Object*) { s->GetObject()->SetActive(false); }},
        {"parent deactivated", [](AudioSource*, Object* p) { p->SetActive(false); }},
        {"object destroyed", [](AudioSource* s, Object*) { Destroy(s->GetObject()); }},
        {"source destroyed", [](AudioSource* s, Object*) { Destroy(s); }},
    };
    Start();
    for (const auto& c : cases) {
        Object* parent = Object::Create(std::string("P ") + c.name);
        AudioSource* s = Source("S", Clip("loop", 5), false, 1, parent);
        s->loop = true;
        s->Play();
        s->PlayOneShot(Clip("pop", 3));
        ASSERT_EQ(device->LiveChannels(), 2) << c.name;
        c.go(s, parent);
        // Destroy takes effect at the end of the frame, so the two destroying cases need a frame
        // before the count. Device time is not advanced here, so the drop from 2 channels to 0
        // comes from the case's action.
        Frames(1);
        EXPECT_EQ(device->LiveChannels(), 0) << c.name;
        // Clears the rest of the tree at once, so the next case starts without leftovers.
        DestroyImmediate(parent);
    }

    enginetest::LogCapture log;
    AudioSource* s = Source("Off", Clip("music", 1));
    s->SetEnabled(false);
    // Counted after disabling, so the comparison below concerns this Play alone.
    const size_t before = device->plays.size();
    s->Play();
    EXPECT_EQ(device->plays.size(), before);
    EXPECT_TRUE(log.HasError("Can't play a disabled audio source on '/Off'"));
}

TEST_F(AudioTest, AReusedChannelBelongsToItsNewSource) {
    Start(std::make_unique<RecordingAudioDevice>(1)); // one channel, reused as a mixer would
    AudioSource* first = Source("First", Clip("short", 1));
    AudioSource* second = Source("Second", Clip("long", 9));
    first->Play();
    // 1.5 s outlasts the 1 s clip and frees the only channel for the second source.
    device->Advance(1.5f);
    second->Play();
    ASSERT_EQ(device->plays.back().channel, device->plays.front().channel);
    // If the first source still held the old channel id, these calls would set the second sound to
    // 0.1 or stop it.
    first->SetVolume(0.1f);
    first->Stop();
    first->SetEnabled(false);
    EXPECT_TRUE(second->IsPlaying()) << "the first source let go of the channel when it was given away";
    EXPECT_FLOAT_EQ(device->VolumeOf(device->plays.back().channel), 1.f);
    EXPECT_FALSE(first->IsPlaying());
}

TEST_F(AudioTest, PauseHoldsTheSoundAndTheGlobalPauseReachesTheDevice) {
    Start();
    AudioSource* s = Source("Music", Clip("music", 2));
    s->Play();
    const ChannelId ch = device->plays[0].channel;
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(device->ChannelPaused(ch));
    // 5 s would end the 2 s clip if the pause did not hold its time.
    device->Advance(5);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying()) << "paused time does not count";
    EXPECT_FLOAT_EQ(device->ElapsedOf(ch), 0.f);

    EXPECT_FALSE(AudioListener::IsPaused());
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_EQ(device->pauses, std::vector<bool>{true});
    device->Advance(5);
    // Unlike Pause on a source, the global pause leaves IsPlaying true: the source's own state
    // does not change.
    EXPECT_TRUE(s->IsPlaying()) << "the device holds every channel";
    AudioListener::SetPause(false);
    EXPECT_EQ(device->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(AudioListener::IsPaused());

    AudioListener::SetPause(true);
    // The engine takes its device with it, so device must not be used until Start has set it
    // again.
    engineInstance.reset();
    Start();
    EXPECT_FALSE(AudioListener::IsPaused()) << "the pause belonged to the engine that has gone";
}

TEST_F(AudioTest, ADeviceWithoutChannelPauseIsSilencedInstead) {
    Start(std::make_unique<NoChannelPauseDevice>());
    AudioSource* s = Source("Music", Clip("music", 9), false, 0.6f);
    s->Play();
    const ChannelId ch = device->plays[0].channel;
    s->Pause();
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.f);
    // The new volume is remembered while the channel stays at 0, and UnPause then applies 0.7
    // rather than the 0.6 in force when the pause began.
    s->SetVolume(0.7f);
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.f) << "stays silent while paused";
    s->UnPause();
    EXPECT_FLOAT_EQ(device->VolumeOf(ch), 0.7f);
}

TEST_F(AudioTest, WithoutADeviceTheStateIsKept) {
    StartEngine();
    AudioSource* s = Source("Music", Clip("music", 1));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    s->UnPause();
    // With no device, frame time measures the clip: 0.5 s leaves the 1 s clip running, and 0.6 s
    // more makes 1.1 s and ends it.
    Frames(1, 0.5f);
    EXPECT_TRUE(s->IsPlaying());
    Frames(1, 0.6f);
    EXPECT_FALSE(s->IsPlaying()) << "its length has passed";
    s->loop = true;
    s->Play();
    Frames(3, 1);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    AudioListener::SetPause(false);
}

TEST_F(AudioTest, ClipsLoadByNameFromWavFiles) {
    // 8000 bytes a second of 8-bit mono, 12000 bytes of data: 1.5 s.
    std::string wav = "RIFF";
    // WAV numbers are stored low byte first: 12000 is 0x2EE0 and goes out as E0 2E 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    u32(36 + 12000);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav += "data";
    u32(12000);
    // Unsigned 8-bit samples rest at 0x80, so this is silence.
    wav += std::string(12000, '\x80');
    assets.Write("audio/beep.wav", wav);
    // The scene gives the bare name "beep", which has to resolve to audio/beep.wav. It leaves out
    // playOnAwake, so the single play below shows the default.
    assets.Write("scenes/S.json", R"({"objects": [{"name": "A", "components": [
        {"type": "AudioSource", "clip": "beep", "volume": 0.3, "loop": true}]}]})");
    Start();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("S")) << engineInstance->Scenes().LastError();
    auto* s = World().Find("/A")->GetComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_FLOAT_EQ(s->clip->Length(), 1.5f);
    ASSERT_EQ(device->plays.size(), 1u) << "plays on awake by default";
    EXPECT_FLOAT_EQ(device->plays[0].volume, 0.3f);
    EXPECT_TRUE(device->plays[0].loop);
}

} // namespace
