/*
 * Chooses the first view of the couples screen once, in Start, by switching its parts on or off
 * from a single flag: whether any couple is stored. Parts that are not linked are skipped.
 */
#include "game/couples/PodiumStarter.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "game/couples/OpenDoll.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/SaveManager.h"

namespace game {

using namespace engine;

BV_REFLECT(PodiumStarter) { t.Field("opendoll", &PodiumStarter::opendoll); }

void PodiumStarter::Start() {
    if (!opendoll) return;
    OpenDoll& d = *opendoll;
    auto show = [](Component* c, bool on) {
        if (c) c->GetObject()->SetActive(on);
    };
    auto showObject = [](const Ref<Object>& o, bool on) {
        if (o) o->SetActive(on);
    };
    const bool anyCouple = !SaveManager::GetSavesIndexes().empty();
    showObject(d.couples, anyCouple);
    show(d.icon_girl.Get(), !anyCouple);
    show(d.icon_boy.Get(), !anyCouple);
    show(d.scrollGirls.Get(), !anyCouple);
    // Hidden in both cases, because the girl is chosen before the boy.
    show(d.scrollBoys.Get(), false);
    showObject(d.arrowLeft, !anyCouple);
    showObject(d.arrowRight, !anyCouple);
    if (anyCouple) {
        Prefs::new_couple_pressed.Set(0);
    } else {
        // The arrows act on this list, so it must be the one just shown.
        d.scrollRectDoll = d.scrollGirls;
        // A save_count of 0 gives 1 here.
        Prefs::current_save.Set(Prefs::save_count.Get() + 1);
        Prefs::new_couple_pressed.Set(1);
    }
}

} // namespace game
