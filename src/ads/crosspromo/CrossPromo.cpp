/*
 * Opens a store link from a button, with addresses that come from the scene or, where left blank,
 * from the settings.
 */
#include "ads/crosspromo/CrossPromo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace ads {

BV_REFLECT(CrossPromo) {
    t.Field("urlAndr", &CrossPromo::urlAndr, engine::CanBeEmpty);
    t.Field("urlIos", &CrossPromo::urlIos, engine::CanBeEmpty);
    t.Handler("OpenUrl", &CrossPromo::OpenUrl);
}

// An address authored in the scene wins, because a setting is read only for an empty field.
void CrossPromo::Awake() {
    if (urlAndr.empty()) urlAndr = engine::Settings::Get().String(AndroidUrlSetting);
    if (urlIos.empty()) urlIos = engine::Settings::Get().String(IosUrlSetting);
}

void CrossPromo::OpenUrl() {
    if (auto* opener = engine::Engine::Get().Facilities().opener.get())
        opener->Open(urlAndr);
    else
        engine::Log::Error("CrossPromo - no address opener on this platform");
}

} // namespace ads
