/*
 * Makes the component reachable through the screen hub: Awake starts the injection, Construct
 * receives the hub and joins it, and Instance looks the component up there. The chosen dolls exist
 * at run time only.
 */
#include "game/couples/DollSelection.h"

#include "services/container/ScreenHub.h"

namespace game {

using namespace engine;

BV_REFLECT(DollSelection) {
    t.Field("girl", &DollSelection::girl, CanBeNull | RuntimeOnly);
    t.Field("boy", &DollSelection::boy, CanBeNull | RuntimeOnly);
    t.Handler("BtnDollGirl", &DollSelection::BtnDollGirl);
    t.Handler("BtnDollBoy", &DollSelection::BtnDollBoy);
    t.Handler("BtnCity", &DollSelection::BtnCity);
    t.Handler("BtnOkEnumDoll", &DollSelection::BtnOkEnumDoll);
}

DollSelection* DollSelection::Instance() { return services::CurrentScreen<DollSelection>(); }

void DollSelection::Construct(services::ScreenHub& screens) { screens.Join(*this); }

void DollSelection::Awake() { services::InjectSelf(*this); }

} // namespace game
