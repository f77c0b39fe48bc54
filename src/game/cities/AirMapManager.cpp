#include "game/cities/AirMapManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/cities/CityPanel.h"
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
    t.Field("btn_cityes_lock", &AirMapManager::btn_cityes_lock, CanHaveNullElements);
    t.Field("btn_milan", &AirMapManager::btn_milan, CanBeNull);
    t.Handler("BtnCity", &AirMapManager::BtnCity);
    t.Handler("BtnCity_2", &AirMapManager::BtnCity_2);
    t.Handler("BtnFly", &AirMapManager::BtnFly);
    t.Handler("BtnLockCity", &AirMapManager::BtnLockCity);
    t.Handler("BtnBack", &AirMapManager::BtnBack);
}

BV_REFLECT(MoveBgAirplane) { t.Field("pos_x", &MoveBgAirplane::pos_x, CanBeZero | CanBeNegative); }

AirMapManager* AirMapManager::Instance() { return services::CurrentScreen<AirMapManager>(); }

void AirMapManager::Construct(services::ScreenHub& screens) { screens.Join(*this); }

void AirMapManager::Awake() { services::InjectSelf(*this); }

void AirMapManager::Start() {
    const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
    if (visits >= 5) {
        PlayerPrefs::DeleteKey(keys::citycont);
        PlayerPrefs::SetInt(keys::ci, PlayerPrefs::GetInt(keys::ci, 0) + 1);
    } else {
        PlayerPrefs::SetInt(keys::citycont, visits + 1);
    }
    const int opened = PlayerPrefs::GetInt(keys::ci, 0);
    for (int i = 0; i <= opened && i < static_cast<int>(btn_cityes_lock.size()); ++i)
        if (btn_cityes_lock[static_cast<size_t>(i)]) btn_cityes_lock[static_cast<size_t>(i)]->SetActive(true);
    if (btn_milan) btn_milan->SetActive(true);
}

void AirMapManager::BtnCity(std::string name_city_) {
    name_city = std::move(name_city_);
    if (!btn_fly) return;
    btn_fly->SetActive(false);
    btn_fly->SetActive(true);
}

void AirMapManager::BtnCity_2(int index_city_) { index_city = index_city_; }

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

void AirMapManager::BtnLockCity(int index) {
    const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
    if (index == PlayerPrefs::GetInt(keys::ci, 0) + 1) {
        if (visits > 4) return;
        if (panelCount) panelCount->SetActive(true);
        if (text2) text2->SetActive(false);
        if (!text1) return;
        text1->GetObject()->SetActive(true);
        text1->text = CityPanel::ReplaceCount(text1->text, 5 - visits);
        return;
    }
    if (panelCount) panelCount->SetActive(true);
    if (text2) text2->SetActive(true);
    if (text1) text1->GetObject()->SetActive(false);
}

void AirMapManager::BtnBack() { SceneManager::LoadScene(app::Scenes::GameDressUp); }

void MoveBgAirplane::Update() {
    auto* scroll = GetObject()->GetComponent<ScrollRect>();
    if (pos_x >= 0) pos_x -= 0.5f;
    if (!scroll || !scroll->content) return;
    scroll->content->anchoredPosition = Vec2{pos_x, scroll->content->anchoredPosition.y};
}

} // namespace game
