/*
 * Opens and closes a panel and serves its sound switch and privacy link. Opening is asynchronous:
 * BtnOpen hands AskGrownUp a callback, and only that callback activates the panel. The sound state
 * lives in AudioS, looked up anew on each use, so this component only mirrors it in the icon
 * through ShowSound.
 */
#include "shell/parents/ParentsArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "shell/gate/GatedAddressOpener.h"
#include "shell/sound/AudioS.h"

namespace app {

BV_REFLECT(ParentsArea) {
    t.Field("_panel", &ParentsArea::_panel);
    t.Field("_soundIcon", &ParentsArea::_soundIcon);
    t.Handler("BtnOpen", &ParentsArea::BtnOpen);
    t.Handler("BtnClose", &ParentsArea::BtnClose);
    t.Handler("BtnSound", &ParentsArea::BtnSound);
    t.Handler("BtnPrivacy", &ParentsArea::BtnPrivacy);
}

void ParentsArea::BtnOpen() {
    if (!_panel || IsOpen()) return;
    // The callback holds a Ref instead of `this`, so it can test whether the component still
    // exists when it runs.
    engine::Ref<ParentsArea> self(this);
    AskGrownUp(engine::Engine::Get(), [self] {
        // The screen may have gone while the gate was up.
        if (ParentsArea* area = self.Get(); area && area->_panel) {
            // The icon is set before the panel appears, as the sound may have changed since it was
            // last open.
            area->ShowSound();
            area->_panel->SetActive(true);
        }
    });
}

void ParentsArea::BtnClose() {
    if (_panel) _panel->SetActive(false);
}

bool ParentsArea::IsOpen() const { return _panel && _panel->ActiveSelf(); }

void ParentsArea::BtnSound() {
    AudioS* audio = AudioS::instance();
    if (!audio) {
        engine::Log::Error("ParentsArea: no sound settings on this screen");
        return;
    }
    audio->BtnMusic();
    ShowSound();
}

void ParentsArea::BtnPrivacy() {
    const std::string address = engine::Settings::Get().String("privacyPolicyUrl");
    if (address.empty()) {
        engine::Log::Error("ParentsArea: the setting privacyPolicyUrl is missing");
        return;
    }
    engine::Application::OpenURL(address);
}

void ParentsArea::ShowSound() {
    AudioS* audio = AudioS::instance();
    engine::Image* icon = _soundIcon.Get();
    if (!audio || !icon) return;
    // A `muz` of 0 picks icons[1], any other value icons[0]. A list that is too short or an empty
    // slot leaves the present picture in place.
    const size_t index = audio->muz == 0 ? 1 : 0;
    if (index < audio->icons.size() && audio->icons[index]) icon->sprite = audio->icons[index];
}

} // namespace app
