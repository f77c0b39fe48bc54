/*
 * Keeps a screen's music volume and sound icon in step with two separate states: the stored
 * preference, which ChekMusic reads and BtnMusic writes, and the global listener pause, which
 * MuteAudio toggles without storing it. Awake injects the component first and then applies the
 * preference. BtnMusic changes only the stored value and the field, so volume and icon follow when
 * ChekMusic next runs.
 */
#include "shell/sound/AudioS.h"

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/container/ScreenHub.h"

namespace app {

using engine::AudioListener;
using engine::AudioSource;
using engine::PlayerPrefs;

namespace {
constexpr const char* kMuzKey = "muz";
constexpr float kOnVolume = 0.4f;
} // namespace

BV_REFLECT(AudioS) {
    t.Field("dollsellection", &AudioS::dollsellection, engine::CanBeNull);
    t.Field("icons", &AudioS::icons);
    t.Field("btn_muz", &AudioS::btn_muz, engine::CanBeNull);
    t.Field("muz", &AudioS::muz);
    t.Handler("ChekMusic", &AudioS::ChekMusic);
    t.Handler("BtnMusic", &AudioS::BtnMusic);
    t.Handler("MuteAudio", &AudioS::MuteAudio);
}

AudioS* AudioS::instance() { return services::CurrentScreen<AudioS>(); }

void AudioS::Construct(services::ScreenHub& screens) { screens.Join(*this); }

void AudioS::Awake() {
    services::InjectSelf(*this);
    ChekMusic();
}

void AudioS::ChekMusic() {
    muz = PlayerPrefs::GetInt(kMuzKey, 1);
    const bool on = muz != 0;
    const float volume = on ? kOnVolume : 0.f;
    if (auto* own = GetComponent<AudioSource>()) own->SetVolume(volume);
    if (engine::Object* d = dollsellection.Get())
        if (auto* s = d->GetComponent<AudioSource>()) s->SetVolume(volume);
    ShowIcon(on ? 0 : 1);
}

void AudioS::BtnMusic() {
    // Reads the store, not the field, because another component may have written the key since
    // ChekMusic ran.
    muz = PlayerPrefs::GetInt(kMuzKey, 1) != 0 ? 0 : 1;
    PlayerPrefs::SetInt(kMuzKey, muz);
}

void AudioS::MuteAudio() {
    AudioListener::SetPause(!AudioListener::IsPaused());
    ShowIcon(AudioListener::IsPaused() ? 1 : 0);
}

void AudioS::ShowIcon(size_t index) {
    engine::Object* button = btn_muz.Get();
    if (!button) return; // the sound switch lives elsewhere (the parents' area)
    auto* image = button->GetComponent<engine::Image>();
    // A button without an Image or an icon list that is too short ends in a log line, and the old
    // picture stays.
    if (!image || index >= icons.size()) {
        engine::Log::Error("AudioS on '" + engine::ObjectPath(GetObject()) + "' can't show sound icon " +
                           std::to_string(index) + (image ? ": no such icon" : ": btn_muz has no Image"));
        return;
    }
    image->sprite = icons[index];
}

} // namespace app
