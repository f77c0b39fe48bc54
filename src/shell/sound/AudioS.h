#pragma once
// The sound settings of a screen: applies the stored sound switch "muz" (1 or absent: on, 0: off) to
// the screen's music and the doll choice's music and shows it on the sound button; the sound button
// flips the stored switch and the pause button pauses every sound.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <vector>

namespace engine {
class Sprite;
}

namespace services {
class ScreenHub;
}

namespace app {

class AudioS : public engine::Component {
    BV_COMPONENT(AudioS, engine::Component)
public:
    // The first one of the engine's screens that is still there; later ones leave it.
    [[nodiscard]] static AudioS* instance();
    // Joins the screens.
    void Construct(services::ScreenHub& screens);

    engine::Ref<engine::Object> dollsellection;         // holds the doll choice's audio source
    std::vector<std::shared_ptr<engine::Sprite>> icons; // 0 sound on, 1 sound off
    engine::Ref<engine::Object> btn_muz;                // the sound button's image (may be elsewhere)
    int muz = 1;                                        // the switch as last read or written

    void Awake() override;

    // Volumes 0.4 (on) or 0 (off) and the matching icon, from the stored switch.
    void ChekMusic();
    // Flips the stored switch; the first press turns the sound off.
    void BtnMusic();
    // Pauses or resumes every sound.
    void MuteAudio();

private:
    void ShowIcon(size_t index);
};

} // namespace app
