#pragma once
// CityPanel: the city part of the couples screen. One instance, `CityPanel::Instance()`; the couples
// screen opens and closes the panel (ICityChoice) and it and the dress-up screen run CheckingLockCity
// (ICityLocks); the city buttons and the OK button are bound to it.
//
// Counters (integers in the store): "citycont" counted visits since the last city opened,
// "global_city_count" cities open beyond the first, "break_city_" 1 while visits do not count.
// A city opens on every fifth counted visit.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/couples/ICityChoice.h"
#include "game/dressup/ICityLocks.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace app {
class Localization;
}

namespace services {
class ScreenHub;
}

namespace game {

class Catalogue;
class Panel_BG_Rewards;
class VisitMarks;

class CityPanel : public engine::Component, public ICityChoice, public ICityLocks {
    BV_COMPONENT(CityPanel, engine::Component)
public:
    // The city panel of the current engine, or null.
    [[nodiscard]] static CityPanel* Instance();

    // The panel itself (shown by the couples screen, hidden by OK and exit).
    engine::Ref<engine::Object> panel_enum_cityes;
    // Lock overlays by city index; entry 0 (the first city, always open) is never touched.
    std::vector<engine::Ref<engine::Object>> lock_cityes;
    std::vector<engine::Ref<engine::Object>> city_glow;
    engine::Ref<engine::Object> btn_ok_city;
    // The background item of the tapped city (a catalogue item template).
    engine::Ref<engine::Object> select_bg;
    engine::Ref<engine::Object> panelCount;
    engine::Ref<engine::Text> text_count_play;
    engine::Ref<engine::Object> text_lock;
    // The plays counted towards the next city, as marks beside the count text (may be absent).
    engine::Ref<VisitMarks> visit_marks;
    // Term of the visits-needed message; "&&" in it stands for the number of visits still needed.
    // Without the term, the count text's authored text is the message.
    std::string txtPatern = "Cities/VisitsNeeded";
    engine::Ref<Panel_BG_Rewards> panelBGRewards;
    // Made at set-up from the catalogue's cities, in city order: one button per city under
    // `city_buttons` ("BtnCity<i>" from `city_button`, children Glow, Thumb and Lock; the first city has
    // no lock), and one reward entry per city after the first in the rewards strip ("Reward<i - 1>"
    // from `reward_entry`). They fill `lock_cityes`, `city_glow` and the strip's `rewards`.
    engine::Ref<engine::Object> city_button;
    engine::Ref<engine::Object> city_buttons;
    engine::Ref<engine::Object> reward_entry;
    // Selection icons that take the chosen dolls' avatars (may be absent).
    engine::Ref<engine::Image> girl_icon;
    engine::Ref<engine::Image> boy_icon;

    // The dolls of a new couple, set by the couples screen when the panel opens: the girl's index in
    // the girls' list, the boy's profile id (his index plus one).
    int id_girl = 0;
    int id_boy = 1;

    // Counts a visit unless "break_city_" is 1 or `lookOnly`, opens a city on the fifth, then
    // refreshes locks and rewards.
    void CheckingLockCity(bool lookOnly) override;
    // The couples screen: shows the panel for the chosen dolls, and hides it with its OK button.
    void Open(int girlId, int boyId) override;
    void Close() override;
    // Handlers of the city buttons: the city's background item by identity ("Cities_girl_1/City_2_seaside").
    void BtnCity(std::string bg);
    void BtnCityAnim(engine::Object* btn);
    void BtnLockCity(int index);
    void BtnOkCity();
    void BtnExitEnumCityes();

    // The visits-needed message with every "&&" replaced by `count`.
    [[nodiscard]] static std::string ReplaceCount(std::string pattern, int count);

    // Receives the catalogue and the localisation, and joins the engine's screens.
    void Construct(services::ScreenHub& screens, Catalogue& catalogue, app::Localization& l10n);

    void Awake() override;
    void OnDestroy() override;

private:
    void BuildCities();
    services::ScreenHub* _screens = nullptr;
    Catalogue* _catalogue = nullptr;
    app::Localization* _l10n = nullptr;
    // The count text as authored: the message when the language has no term for it.
    std::string _authoredPattern;
};

} // namespace game
