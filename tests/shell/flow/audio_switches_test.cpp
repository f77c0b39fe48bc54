/*
 * Checks how the integer stored under "muz" drives two volumes and a button icon, and how that
 * switch stays apart from the global audio pause. A scene written as text wires three buttons to
 * the AudioS and Music components on one object, and tests act by pressing those buttons. Open()
 * seeds an in-memory store, starts the engine with fake devices, composes the game and loads the
 * scene, in that order. The results are then read back from the audio sources, the icon, the store
 * and the recorded pauses.
 */
#include "app/composition/GameComposition.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/testing/RecordingAudioDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shell/sound/AudioS.h"
#include "shell/sound/Music.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

using namespace engine;

namespace {

// The store kept in memory: enough for preferences read and written within one run.
class MapStore : public IKeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;
    int GetInt(const std::string& key, int def) const override { return Get<int>(key, def); }
    float GetFloat(const std::string& key, float def) const override { return Get<float>(key, def); }
    std::string GetString(const std::string& key, const std::string& def) const override {
        return Get<std::string>(key, def);
    }
    bool HasKey(const std::string& key) const override { return values.contains(key); }
    // Setting replaces both the value and its type, so a key holds one type at a time and an
    // earlier value of another type is lost.
    void SetInt(const std::string& key, int v) override { values[key] = v; }
    void SetFloat(const std::string& key, float v) override { values[key] = v; }
    void SetString(const std::string& key, const std::string& v) override { values[key] = v; }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    void EndFrame() override {}
    void Flush() override {}
    std::map<std::string, Value> values;

private:
    // Returns the default both for an absent key and for one holding another type, without
    // converting: after SetInt("muz", 1), GetFloat("muz", 0.5f) gives 0.5.
    template <class T> T Get(const std::string& key, T def) const {
        auto it = values.find(key);
        if (it == values.end()) return def;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : def;
    }
};

// Every picture decodes to a small blank one: the icons only need to be told apart by name.
class BlankImages : public IImageCodec {
public:
    bool Decode(const std::vector<uint8_t>&, Bitmap& out, std::string&) override {
        // Two pixels wide and one high, which is just enough for the two icon sprites: their
        // one-pixel rects start at x 0 and x 1.
        out = Bitmap(2, 1);
        return true;
    }
    bool SavePng(const Bitmap&, const std::string&, std::string& error) override {
        error = "not here";
        return false;
    }
};

// BtnMuz has two handlers, BtnMusic and then ChekMusic, so one press runs both. AudioS and Music
// sit on the same object and work on the same stored key, which is why the tests for either can
// use this one scene.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "BtnMuz", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "/Sound", "component": "AudioS", "handler": "BtnMusic"},
        {"target": "/Sound", "component": "AudioS", "handler": "ChekMusic"}]}]},
    {"name": "BtnPause", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "/Sound", "component": "AudioS", "handler": "MuteAudio"}]}]},
    {"name": "BtnSound", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "/Sound", "component": "Music", "handler": "BtnSound"}]}]}]},
  {"name": "DollSelection", "components": [{"type": "AudioSource"}]},
  {"name": "Sound", "components": [
    {"type": "AudioSource", "loop": true},
    {"type": "AudioS", "dollsellection": "/DollSelection", "icons": ["ui/snd_on", "ui/snd_off"], "btn_muz": "/Canvas/BtnMuz"},
    {"type": "Music"}]}]})";

class AudioSwitches : public enginetest::EngineTest {
protected:
    // Starts with the stored switch as given (nothing: absent) and loads the screen.
    void Open(std::optional<int> muz) {
        // The content need not be a real picture, since BlankImages ignores the bytes it is given.
        assets.Write("sprites/ui.png", "png");
        assets.Write("sprites/sprites.json", R"({"sprites": {
            "ui/snd_on": {"file": "sprites/ui.png", "rect": [0, 0, 1, 1], "pivot": [0, 0]},
            "ui/snd_off": {"file": "sprites/ui.png", "rect": [1, 0, 1, 1], "pivot": [0, 0]}}})");
        assets.Write("scenes/Sound.json", kScene);
        auto s = std::make_unique<MapStore>();
        // Taken before the move below. The platform owns the store from then on, so this pointer,
        // like the device one, is valid only while the engine lives.
        store = s.get();
        // Seeded before the scene loads, because the switch is read when the components are
        // created. With nothing given the key stays absent, which is a case of its own.
        if (muz) store->SetInt("muz", *muz);
        auto d = std::make_unique<RecordingAudioDevice>();
        device = d.get();
        Platform p;
        p.store = std::move(s);
        p.audio = std::move(d);
        p.images = std::make_unique<BlankImages>();
        services::ComposeGame(StartEngine(std::move(p)));
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("Sound")) << engineInstance->Scenes().LastError();
    }
    float Volume(const char* path) { return World().Find(path)->GetComponent<AudioSource>()->volume; }
    std::string Icon() {
        auto& sprite = World().Find("/Canvas/BtnMuz")->GetComponent<Image>()->sprite;
        return sprite ? sprite->name : "(none)";
    }
    void Press(const char* button) { World().Find(std::string("/Canvas/") + button)->GetComponent<Button>()->Press(); }
    // Keeps an absent key apart from a stored number. Since the key is known to exist, -99 could
    // come back only if it held something other than an integer.
    std::optional<int> Stored() {
        if (!store->HasKey("muz")) return std::nullopt;
        return store->GetInt("muz", -99);
    }
    MapStore* store = nullptr;
    RecordingAudioDevice* device = nullptr;
};

TEST_F(AudioSwitches, TheStoredSwitchSetsVolumesAndIconWhenCreated) {
    struct Case {
        std::optional<int> stored;
        float volume;
        const char* icon;
    };
    // An absent key counts as on, and so does 7: among these values only 0 turns the sound off.
    const Case cases[] = {
        {std::nullopt, 0.4f, "ui/snd_on"}, {1, 0.4f, "ui/snd_on"}, {0, 0.f, "ui/snd_off"}, {7, 0.4f, "ui/snd_on"}};
    for (const auto& c : cases) {
        const std::string name = c.stored ? std::to_string(*c.stored) : "absent";
        Open(c.stored);
        EXPECT_FLOAT_EQ(Volume("/Sound"), c.volume) << name;
        EXPECT_FLOAT_EQ(Volume("/DollSelection"), c.volume) << name;
        EXPECT_EQ(Icon(), c.icon) << name;
        EXPECT_EQ(app::AudioS::instance(), World().Find("/Sound")->GetComponent<app::AudioS>()) << name;
        // An absent key must still be absent after loading, so the default of "on" is applied
        // without being written.
        EXPECT_EQ(Stored(), c.stored) << name << ": reading stores nothing";
        std::vector<std::string> problems;
        for (const char* path : {"/Sound", "/DollSelection", "/Canvas/BtnMuz"})
            for (auto& comp : World().Find(path)->Components()) ValidateComponent(*comp, problems);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
        // Ends this engine so the next row starts with a fresh store and scene. The store and
        // device pointers dangle until Open() sets them again.
        engineInstance.reset();
    }
}

TEST_F(AudioSwitches, TheSoundButtonFlipsTheStoredSwitchFirstToOff) {
    Open(std::nullopt);
    // The rows are successive presses on one scene, each starting from the state the last one
    // left. The absent switch counts as on, so the first press stores 0.
    const struct {
        int stored;
        float volume;
        const char* icon;
    } presses[] = {{0, 0.f, "ui/snd_off"}, {1, 0.4f, "ui/snd_on"}, {0, 0.f, "ui/snd_off"}};
    for (const auto& p : presses) {
        Press("BtnMuz");
        EXPECT_EQ(Stored(), p.stored);
        EXPECT_FLOAT_EQ(Volume("/Sound"), p.volume);
        EXPECT_FLOAT_EQ(Volume("/DollSelection"), p.volume);
        EXPECT_EQ(Icon(), p.icon);
    }
}

TEST_F(AudioSwitches, MuteAudioPausesEverySoundAndShowsIt) {
    Open(1);
    Press("BtnPause");
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_EQ(Icon(), "ui/snd_off");
    Press("BtnPause");
    EXPECT_FALSE(AudioListener::IsPaused());
    EXPECT_EQ(Icon(), "ui/snd_on");
    // One entry per change reaches the device: paused by the first press, resumed by the second.
    EXPECT_EQ(device->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(Stored(), 1) << "the pause is not the stored switch";
}

TEST_F(AudioSwitches, MusicStoresItsFirstThreePressesThenOnlyTurnsOff) {
    Open(std::nullopt);
    auto* music = World().Find("/Sound")->GetComponent<app::Music>();
    EXPECT_TRUE(music->on);
    enginetest::LogCapture log;
    // The first three presses flip the switch and store it. From the fourth on a press only turns
    // off and logs "MusOff", leaving the store alone: with 1 written beforehand, 1 is still there
    // afterwards.
    const struct {
        std::optional<int> before; // written by someone else before the press
        bool on;
        int stored;
        int musOffLines;
    } presses[] = {{std::nullopt, false, 0, 0},
                   {std::nullopt, true, 1, 0},
                   {std::nullopt, false, 0, 0},
                   {1, false, 1, 1},
                   {1, false, 1, 2},
                   {0, false, 0, 3}};
    for (size_t i = 0; i < std::size(presses); ++i) {
        const auto& p = presses[i];
        // Changes the store behind the component's back. In the fourth row it holds 0 from the
        // third press, so writing 1 first makes an unwanted store of 0 visible.
        if (p.before) store->SetInt("muz", *p.before);
        Press("BtnSound");
        EXPECT_EQ(music->coun_bag, static_cast<int>(i) + 1);
        EXPECT_EQ(music->on, p.on) << "press " << i + 1;
        EXPECT_EQ(Stored(), p.stored) << "press " << i + 1;
        // One capture spans all the presses, so the expected counts add up: 1, 2 and 3 for the
        // last three rows.
        EXPECT_EQ(std::count(log.infos.begin(), log.infos.end(), "MusOff"), p.musOffLines) << "press " << i + 1;
    }
}

TEST_F(AudioSwitches, ALaterOneLeavesTheInstance) {
    Open(0);
    auto* first = World().Find("/Sound")->GetComponent<app::AudioS>();
    Object* other = Object::Create("Other");
    // Kept inactive until the button and icons are assigned, so the component does not wake with
    // those references empty.
    other->SetActive(false);
    auto* second = other->AddComponent<app::AudioS>();
    second->btn_muz = World().Find("/Canvas/BtnMuz");
    second->icons = first->icons;
    other->SetActive(true);
    EXPECT_EQ(app::AudioS::instance(), first);
    // Being second costs it only the instance: it still holds the stored switch, which Open(0) set
    // to 0.
    EXPECT_EQ(second->muz, 0);
}

} // namespace
