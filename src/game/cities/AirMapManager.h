#pragma once
// The air map: a second city screen (scene "AirMap") with its own progression. Every start of the
// screen counts in "citycont"; on every sixth start "citycont" goes and "ci" (cities open on the
// air map) grows. The chosen flight's animation ends by loading "Podium".
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace services {
class ScreenHub;
}

namespace game {

class Catalogue;
class VisitMarks;

class AirMapManager : public engine::Component {
    BV_COMPONENT(AirMapManager, engine::Component)
public:
    // The air map of the current engine, or null.
    [[nodiscard]] static AirMapManager* Instance();
    // The jury show's background, by city index; written by BtnCity_2, read by the jury show.
    // One per engine (its world keeps it).
    static int& index_city();

    // The animator bool of the chosen flight.
    std::string name_city;
    engine::Ref<engine::Object> panel_pressa;
    engine::Ref<engine::Object> UI;
    // The flight panel; its animator has one bool per flight.
    engine::Ref<engine::Object> panel_airmap;
    engine::Ref<engine::Object> btn_fly;
    engine::Ref<engine::Text> text1;
    engine::Ref<engine::Object> text2;
    engine::Ref<engine::Object> panelCount;
    // The plays counted towards the next city, as marks (may be absent).
    engine::Ref<VisitMarks> visit_marks;
    std::vector<engine::Ref<engine::Object>> btn_cityes_lock;
    engine::Ref<engine::Object> btn_milan;

    // Made at set-up from the catalogue's cities. Each city gets a destination from `city_slot` under
    // `city_slots`: "Slot<i>" holding the button "BtnCity<i>" (filling btn_cityes_lock[i]) for the cities
    // that open on the map, in city order, then "SlotMilan" holding "BtnMilan" for `milan_city`, which is
    // always open. The slot's "Landing" moves onto the flight panel as "Dest_<key>", and the flight
    // panel's animator gets `flight` with "{city}" replaced by the city's key (the state "Fly_<key>" on
    // the bool "fly_<key>"); in it, the keys of an "anchoredPosition" track are fractions (x, y) of the
    // way from where the object stands to the landing spot.
    engine::Ref<engine::Object> city_slot;
    engine::Ref<engine::Object> city_slots;
    std::string milan_city;
    engine::AnimatorState flight;

    void BtnCity(std::string name_city_);
    void BtnCity_2(int index_city_);
    void BtnFly();
    void BtnLockCity(int index);
    void BtnBack();

    // Joins the engine's screens.
    void Construct(services::ScreenHub& screens, Catalogue& catalogue);

    void Awake() override;
    void Start() override;

private:
    void BuildCities();
    Catalogue* _catalogue = nullptr;
};

// The air map's backdrop: slides its scroll content left by half a unit per frame until `pos_x`
// drops below 0.
class MoveBgAirplane : public engine::Component {
    BV_COMPONENT(MoveBgAirplane, engine::Component)
public:
    float pos_x = 0;
    void Update() override;
};

} // namespace game
