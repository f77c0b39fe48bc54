#include "game/couples/DollSelection.h"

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

} // namespace game
