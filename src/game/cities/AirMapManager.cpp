/*
 * Builds the air map's slots and flights from the catalogue, counts each start of the screen and
 * plays the chosen flight. Awake injects and builds, then Start turns on the buttons of the open
 * cities. A tap on a city stores its animator bool in name_city and its catalogue index in
 * index_city(); BtnFly later hands the bool to the flight panel's animator. Slot positions serve
 * locks and progress, catalogue indexes the jury show. The visit counter is the stored key that
 * CityPanel counts in too.
 */
#include "game/cities/AirMapManager.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/cities/CityPanel.h"
#include "game/cities/MadeControls.h"
#include "game/cities/VisitMarks.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/EquippableItem.h"
#include "game/persistence/Keys.h"
#include "services/container/ScreenHub.h"
#include "shell/flow/SceneFlow.h"

namespace game {

using namespace engine;

BV_REFLECT(AirMapManager) {
    t.Field("name_city", &AirMapManager::name_city, CanBeEmpty);
    t.Field("panel_pressa", &AirMapManager::panel_pressa);
    t.Field("UI", &AirMapManager::UI);
    t.Field("panel_airmap", &AirMapManager::panel_airmap);
    t.Field("btn_fly", &AirMapManager::btn_fly);
    t.Field("text1", &AirMapManager::text1);
    t.Field("text2", &AirMapManager::text2);
    t.Field("panelCount", &AirMapManager::panelCount);
    t.Field("visit_marks", &AirMapManager::visit_marks, CanBeNull);
    t.Field("btn_cityes_lock", &AirMapManager::btn_cityes_lock, CanHaveNullElements);
    t.Field("btn_milan", &AirMapManager::btn_milan, CanBeNull);
    t.Field("city_slot", &AirMapManager::city_slot, CanBeNull);
    t.Field("city_slots", &AirMapManager::city_slots, CanBeNull);
    t.Field("milan_city", &AirMapManager::milan_city, CanBeEmpty);
    t.Field("flight", &AirMapManager::flight);
    t.Handler("BtnCity", &AirMapManager::BtnCity);
    t.Handler("BtnCity_2", &AirMapManager::BtnCity_2);
    t.Handler("BtnFly", &AirMapManager::BtnFly);
    t.Handler("BtnLockCity", &AirMapManager::BtnLockCity);
    t.Handler("BtnBack", &AirMapManager::BtnBack);
}

BV_REFLECT(MoveBgAirplane) { t.Field("pos_x", &MoveBgAirplane::pos_x, CanBeZero | CanBeNegative); }

AirMapManager* AirMapManager::Instance() { return services::CurrentScreen<AirMapManager>(); }

namespace {

void Named(std::string& text, const std::string& key) {
    for (size_t at = text.find("{city}"); at != std::string::npos; at = text.find("{city}", at))
        text.replace(at, 6, key);
}

Vec2 Centre(const RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

} // namespace

// Without the slot template, its parent or the catalogue this returns before btn_cityes_lock is
// cleared, so an authored list stays in use.
void AirMapManager::BuildCities() {
    if (!city_slot || !city_slots) return;
    if (!_catalogue) return;
    const auto cities = _catalogue->Cities();
    struct Made {
        Object* slot;
        Object* button;
        const Catalogue::City* city;
        int index; // city index
    };
    // Kept for the later passes: the glow bindings need every button to exist, and the landing
    // offsets need the arranged grid.
    std::vector<Made> made;
    btn_cityes_lock.clear();
    // The cities that open on the map first, in city order; the one always open last.
    std::vector<int> order;
    // Stays -1 when no city matches; then every city is treated as one that opens by progress.
    // With cities A, M, B and M as milan_city, the order becomes 0, 2, 1.
    int milan = -1;
    for (size_t i = 0; i < cities.size(); ++i) {
        if (cities[i].identity == milan_city)
            milan = static_cast<int>(i);
        else
            order.push_back(static_cast<int>(i));
    }
    if (!milan_city.empty() && milan < 0)
        Log::Error("AirMapManager: the catalogue has no city '" + milan_city + "' to keep open");
    if (milan >= 0) order.push_back(milan);
    for (const int i : order) {
        const Catalogue::City& city = cities[static_cast<size_t>(i)];
        const bool always = i == milan;
        // Position among the cities that open by progress, which is what "ci" is compared with. In
        // the example above B has slot 1 but catalogue index 2, so BtnLockCity gets 1 while
        // BtnCity_2 gets 2.
        const int slotIndex = static_cast<int>(btn_cityes_lock.size());
        Object* slot = Instantiate(*city_slot, city_slots.Get(), false);
        slot->SetName(always ? "SlotMilan" : "Slot" + std::to_string(slotIndex));
        Object* button = slot->FindChild("BtnCity");
        const auto thumb = city.item ? city.item->iconSprite : nullptr;
        for (Object* picture : {slot->FindChild("Thumb"), button, slot->FindChild("Landing")})
            ShowPicture(picture, thumb);
        if (always) {
            if (Object* lock = slot->FindChild("Lock")) DestroyImmediate(lock);
        } else {
            BindPress(slot, GetObject(), "AirMapManager", "BtnLockCity", slotIndex);
        }
        if (button) {
            button->SetName(always ? "BtnMilan" : "BtnCity" + std::to_string(slotIndex));
            // Must match the bool that the flight's conditions name once "{city}" is replaced, or
            // the press starts no flight.
            BindPress(button, GetObject(), "AirMapManager", "BtnCity", "fly_" + city.key);
            BindPress(button, GetObject(), "AirMapManager", "BtnCity_2", i);
        }
        if (always)
            btn_milan = button;
        else
            btn_cityes_lock.emplace_back(button);
        made.push_back({slot, button, &city, i});
        slot->SetActive(true);
    }
    // A tap lights its own city and puts out the others.
    for (const Made& m : made)
        for (const Made& other : made)
            if (Object* glow = other.button ? other.button->FindChild("Glow") : nullptr)
                BindPress(m.button, glow, "ObjectSwitch", &other == &m ? "Show" : "Hide");
    // Has to run before the landing loop, which reads the slots' final places through CanvasRect.
    if (auto* grid = city_slots->GetComponent<GridLayoutGroup>()) grid->Arrange();

    // The landing spots and the flights, on the flight panel.
    if (!panel_airmap) return;
    auto* animator = panel_airmap->GetComponent<Animator>();
    auto* panelRect = panel_airmap->GetComponent<RectTransform>();
    int landed = 0;
    for (const Made& m : made) {
        Object* landing = m.slot->FindChild("Landing");
        auto* landingRect = landing ? landing->GetComponent<RectTransform>() : nullptr;
        if (!landingRect || !panelRect || !animator) continue;
        const Vec2 at = Centre(landingRect->CanvasRect()) - Centre(panelRect->CanvasRect());
        landing->SetParent(panel_airmap.Get(), false);
        landing->SetSiblingIndex(landed++); // under the plane
        landing->SetName("Dest_" + m.city->key);
        // With anchors and pivot all at the centre, anchoredPosition is the offset between the two
        // centres, which is what `at` holds.
        landingRect->anchorMin = landingRect->anchorMax = landingRect->pivot = {0.5f, 0.5f};
        landingRect->anchoredPosition = at;
        AnimatorState state = flight;
        Named(state.name, m.city->key);
        for (auto& condition : state.conditions) Named(condition.parameter, m.city->key);
        for (auto& track : state.clip.tracks) {
            Named(track.path, m.city->key);
            if (track.property != "anchoredPosition") continue;
            Object* mover = track.path.empty() ? panel_airmap.Get() : panel_airmap->FindChild(track.path);
            auto* moverRect = mover ? mover->GetComponent<RectTransform>() : nullptr;
            if (!moverRect) continue;
            const Vec2 from = moverRect->anchoredPosition;
            // Turns fractions of the way into positions. From x = -300 to a landing at x = 100, a
            // key of 0.25 becomes -300 + 0.25 * 400 = -200; 0 stays at the start and 1 is the
            // landing itself.
            for (auto& key : track.keys) {
                key.value.v[0] = from.x + key.value.v[0] * (at.x - from.x);
                key.value.v[1] = from.y + key.value.v[1] * (at.y - from.y);
            }
        }
        animator->states.push_back(std::move(state));
    }
}

void AirMapManager::Construct(services::ScreenHub& screens, Catalogue& catalogue) {
    _catalogue = &catalogue;
    screens.Join(*this);
}

void AirMapManager::Awake() {
    services::InjectSelf(*this);
    BuildCities();
}

// Counts first, so a city opened by this start is usable at once. With "citycont" at 5 and "ci" at
// 1, the counter is deleted and reads as 0 again, "ci" becomes 2 and buttons 0 to 2 turn on.
void AirMapManager::Start() {
    const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
    if (visits >= 5) {
        PlayerPrefs::DeleteKey(keys::citycont);
        PlayerPrefs::SetInt(keys::ci, PlayerPrefs::GetInt(keys::ci, 0) + 1);
    } else {
        PlayerPrefs::SetInt(keys::citycont, visits + 1);
    }
    const int opened = PlayerPrefs::GetInt(keys::ci, 0);
    // Button 0 is on even with "ci" at 0. The size check matters because "ci" goes on growing
    // after the last city has opened.
    for (int i = 0; i <= opened && i < static_cast<int>(btn_cityes_lock.size()); ++i)
        if (btn_cityes_lock[static_cast<size_t>(i)]) btn_cityes_lock[static_cast<size_t>(i)]->SetActive(true);
    if (btn_milan) btn_milan->SetActive(true);
}

void AirMapManager::BtnCity(std::string name_city_) {
    name_city = std::move(name_city_);
    if (!btn_fly) return;
    // Off and on again, so that each tap enables the object afresh even when it is already
    // showing.
    btn_fly->SetActive(false);
    btn_fly->SetActive(true);
}

// The local struct type is the key to the world's shared value, so other code reaches it through
// this function. The reference serves both reading and writing.
int& AirMapManager::index_city() {
    struct JuryCity {
        int index = 0;
    };
    return engine::CurrentWorldShared<JuryCity>().index;
}

void AirMapManager::BtnCity_2(int index_city_) { index_city() = index_city_; }

void AirMapManager::BtnFly() {
    if (panel_pressa) panel_pressa->SetActive(false);
    if (UI) UI->SetActive(false);
    if (!panel_airmap) return;
    panel_airmap->SetActive(true);
    auto* animator = panel_airmap->GetComponent<Animator>();
    if (!animator) {
        Log::Error("AirMapManager: '" + panel_airmap->Path() + "' has no animator for the flight");
        return;
    }
    if (name_city.empty()) {
        Log::Error("AirMapManager: fly pressed before a city was chosen");
        return;
    }
    animator->SetBool(name_city, true);
}

// `index` is a slot position, not a catalogue index. Only the next city to open gets the
// countdown: with "ci" at 1 that is slot 2, and 3 counted visits show as 5 - 3 = 2. Other locked
// cities get text2 instead.
void AirMapManager::BtnLockCity(int index) {
    const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
    if (index == PlayerPrefs::GetInt(keys::ci, 0) + 1) {
        if (visits > 4) return;
        if (panelCount) panelCount->SetActive(true);
        if (text2) text2->SetActive(false);
        if (visit_marks) visit_marks->Show(visits);
        if (!text1) return;
        text1->GetObject()->SetActive(true);
        text1->text = CityPanel::ReplaceCount(text1->text, 5 - visits);
        return;
    }
    if (panelCount) panelCount->SetActive(true);
    if (text2) text2->SetActive(true);
    if (text1) text1->GetObject()->SetActive(false);
    if (visit_marks) visit_marks->Hide();
}

void AirMapManager::BtnBack() { SceneManager::LoadScene(app::Scenes::GameDressUp); }

// The step is per frame, not per second. From pos_x = 10 it takes 20 frames to reach 0 and one
// more to stop at -0.5. The x is still written every frame after that, while y keeps its current
// value.
void MoveBgAirplane::Update() {
    auto* scroll = GetObject()->GetComponent<ScrollRect>();
    if (pos_x >= 0) pos_x -= 0.5f;
    if (!scroll || !scroll->content) return;
    scroll->content->anchoredPosition = Vec2{pos_x, scroll->content->anchoredPosition.y};
}

} // namespace game
