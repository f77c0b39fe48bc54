/*
 * Runs the sound device through decoding, playing, pausing and channel reuse, once on SDL's dummy
 * driver and once in silent mode, expecting the same answers from both. Clips come from WAV bytes
 * built in memory and from one Ogg fixture. SetUp chooses the driver through the environment
 * before it builds the device, then decodes a long and a short clip for the tests to play. A last
 * test outside the fixture names a driver that does not exist and expects a silent but working
 * device.
 */
#include "LogCapture.h"
#include "engine/platform/sdl2/SdlAudioDevice.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace engine {
namespace {

// Appends the low byte first, as RIFF requires: 0x1234 becomes 34 12. Higher bits of v are dropped
// by the cast.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the four bytes come out little-endian as well.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A RIFF/WAVE file of 16-bit mono PCM: a quiet sine.
std::vector<uint8_t> MakeWav(double seconds, uint32_t rate = 22050) {
    // 2.0 seconds at 22050 Hz gives 44100 frames, and at two bytes each 88200 data bytes.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> b;
    const uint32_t dataBytes = frames * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36, then the samples.
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, 1); // mono
    Put32(b, rate);
    Put32(b, rate * 2); // bytes per second
    Put16(b, 2);        // block align
    Put16(b, 16);       // bits
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    // The peak of 3000 is well inside the 16-bit range. Negative samples go through int16_t first,
    // so their two's complement bits reach Put16 unchanged.
    for (uint32_t i = 0; i < frames; ++i)
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.05))));
    return b;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits (bounded) for a sound to end; audio runs in real time, with the dummy driver as well.
bool EndsWithin(const SdlAudioDevice& audio, ChannelId id, std::chrono::milliseconds limit) {
    // The steady clock cannot jump with the system time, so the limit holds.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (audio.IsPlaying(id)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The test parameter: DummyDriver builds the device with true, Silent with false.
enum class Mode { DummyDriver, Silent };
// googletest finds this by argument lookup and prints the words instead of raw bytes when a test
// fails.
void PrintTo(Mode mode, std::ostream* os) { *os << (mode == Mode::DummyDriver ? "dummy driver" : "silent"); }

class SdlAudioDeviceTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // Has to come before the device is built, as SDL reads the variable when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<SdlAudioDevice>(GetParam() == Mode::DummyDriver);
        // Makes sure the wanted mode is really the one under test; a dummy driver that failed to
        // open would otherwise pass as silence.
        ASSERT_EQ(audio->IsSilent(), GetParam() == Mode::Silent);
        std::string error;
        longClip = audio->Decode(MakeWav(2.0), error);
        shortClip = audio->Decode(MakeWav(0.3), error);
        ASSERT_TRUE(longClip && shortClip) << error;
    }
    std::unique_ptr<SdlAudioDevice> audio;
    // Declared after the device, so the clips are destroyed before it.
    std::shared_ptr<SoundClip> longClip, shortClip;
};

TEST_P(SdlAudioDeviceTest, DecodesWavAndOggWithTheirLength) {
    EXPECT_NEAR(longClip->LengthSeconds(), 2.0, 0.01);
    std::string error;
    auto ogg = audio->Decode(ReadFile(BV_SOURCE_DIR "/tests/engine/platform/sdl2/fixtures/tone_250ms.ogg"), error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_NEAR(ogg->LengthSeconds(), 0.25, 0.01);
}

TEST_P(SdlAudioDeviceTest, BytesThatAreNoSoundFailWithAnError) {
    std::vector<uint8_t> truncated = MakeWav(0.1);
    // Thirty bytes end inside the fmt chunk, in the middle of the byte-rate field, so there is no
    // data chunk at all.
    truncated.resize(30);
    const std::vector<uint8_t> cases[] = {{}, {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', 0, 0, 0}, truncated};
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_EQ(audio->Decode(bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_P(SdlAudioDeviceTest, PlaysUntilStoppedOrOver) {
    const ChannelId id = audio->Play(*longClip, 0.5f, false);
    // Play returns -1 when it has no channel to give, so any id from 0 up is a playing sound.
    ASSERT_GE(id, 0);
    EXPECT_TRUE(audio->IsPlaying(id));
    audio->SetVolume(id, 1.0f);
    audio->Stop(id);
    EXPECT_FALSE(audio->IsPlaying(id));

    const ChannelId once = audio->Play(*shortClip, 1, false);
    const ChannelId looped = audio->Play(*shortClip, 1, true);
    EXPECT_NE(once, looped);
    // The clip lasts 0.3 seconds; three seconds leave room for a slow machine.
    EXPECT_TRUE(EndsWithin(*audio, once, std::chrono::seconds(3)));
    EXPECT_TRUE(audio->IsPlaying(looped)) << "a looping sound plays on past its length";
    audio->Stop(looped);
    EXPECT_FALSE(audio->IsPlaying(looped));
    // The id of a failed Play can be asked about and simply is not playing.
    EXPECT_FALSE(audio->IsPlaying(-1));
}

TEST_P(SdlAudioDeviceTest, PauseHoldsEverySoundIncludingNewOnes) {
    const ChannelId before = audio->Play(*shortClip, 1, false);
    audio->SetPaused(true);
    const ChannelId during = audio->Play(*shortClip, 1, false);
    ASSERT_GE(during, 0);
    // Longer than the 0.3 second clip, so without the pause both sounds would be over by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(audio->IsPlaying(before));
    EXPECT_TRUE(audio->IsPlaying(during));
    audio->SetPaused(false);
    // After resuming, both run to their end, which shows they were held and not stuck.
    EXPECT_TRUE(EndsWithin(*audio, before, std::chrono::seconds(3)));
    EXPECT_TRUE(EndsWithin(*audio, during, std::chrono::seconds(3)));
}

TEST_P(SdlAudioDeviceTest, AnIdOfAReusedChannelIsStale) {
    const ChannelId first = audio->Play(*longClip, 1, false);
    audio->Stop(first);
    const ChannelId second = audio->Play(*longClip, 1, false);
    // Ids tell apart the sounds and not just the channels: a stopped sound's id is not handed to
    // the next one.
    ASSERT_NE(first, second);
    EXPECT_FALSE(audio->IsPlaying(first));
    audio->Stop(first);
    EXPECT_TRUE(audio->IsPlaying(second)) << "stopping an old id must not stop the sound now on its channel";
}

TEST_P(SdlAudioDeviceTest, AllChannelsBusyGivesNoChannel) {
    std::vector<ChannelId> ids;
    // Looping sounds never end by themselves, so no channel can come free while the rest are being
    // filled.
    for (int i = 0; i < SdlAudioDevice::kChannels; ++i) ids.push_back(audio->Play(*longClip, 1, true));
    for (ChannelId id : ids) EXPECT_GE(id, 0);
    EXPECT_EQ(audio->Play(*longClip, 1, true), -1);
    // One stopped sound is enough to make the next Play succeed.
    audio->Stop(ids[7]);
    EXPECT_GE(audio->Play(*longClip, 1, true), 0);
}

// The lambda gives the suffix of each test name, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, SdlAudioDeviceTest, ::testing::Values(Mode::DummyDriver, Mode::Silent),
                         [](const auto& info) { return info.param == Mode::DummyDriver ? "DummyDriver" : "Silent"; });

TEST(SdlAudioDevice, NoSoundDeviceMeansOneErrorLineAndSilence) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer from getenv. Afterwards old is
    // only compared with null.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        test::LogCapture log;
        SdlAudioDevice audio;
        EXPECT_TRUE(audio.IsSilent());
        // Falling back to silence is reported once, not once per step that failed.
        EXPECT_EQ(log.errors.size(), 1u);
        std::string error;
        auto clip = audio.Decode(MakeWav(0.5), error);
        ASSERT_TRUE(clip) << error;
        const ChannelId id = audio.Play(*clip, 1, false);
        // Silence still keeps track of playing sounds, so callers need no special case.
        EXPECT_TRUE(audio.IsPlaying(id));
    }
    // A variable that was unset is removed again, not left behind as an empty string.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace engine
