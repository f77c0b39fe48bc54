/*
 * Flips and stores the sound switch on presses one to three; the count rises before the test, so
 * press four already leaves the stored value alone.
 */
#include "shell/sound/Music.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace app {

BV_REFLECT(Music) {
    t.Field("on", &Music::on);
    t.Field("coun_bag", &Music::coun_bag);
    t.Handler("BtnSound", &Music::BtnSound);
}

void Music::BtnSound() {
    ++coun_bag;
    if (coun_bag >= 4) {
        on = false;
        engine::Log::Info("MusOff");
        return;
    }
    on = !on;
    engine::PlayerPrefs::SetInt("muz", on ? 1 : 0);
}

} // namespace app
