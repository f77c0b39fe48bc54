#pragma once
// CityPanel: the city part of the couples screen (the operations the couples screen's `OpenDoll`
// carries for its city panel). One instance, `CityPanel::Instance`; the couples screen opens the
// panel and runs CheckingLockCity, the city buttons and the OK button are bound to it.
//
// Counters (integers in the store): "citycont" counted visits since the last city opened,
// "global_city_count" cities open beyond the first, "break_city_" 1 while visits do not count.
// A city opens on every fifth counted visit.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class Panel_BG_Rewards;

class CityPanel : public engine::Component {
    BV_COMPONENT(CityPanel, engine::Component)
public:
    static inline engine::Ref<CityPanel> Instance;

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

    // The dolls of a new couple, set by the couples screen before the panel opens: the girl's index in
    // the girls' list, the boy's profile id (his index plus one).
    int id_girl = 0;
    int id_boy = 1;
    // Run after a couple was started from the panel (the couples screen resets its choice there).
    std::function<void()> onCoupleStarted;

    // Counts a visit unless "break_city_" is 1 or `lookOnly`, opens a city on the fifth, then
    // refreshes locks and rewards.
    void CheckingLockCity(bool lookOnly);
    // Handlers of the city buttons: the city's background item by identity ("Cities_girl_1/City_2_seaside").
    void BtnCity(std::string bg);
    void BtnCityAnim(engine::Object* btn);
    void BtnLockCity(int index);
    void BtnOkCity();
    void BtnExitEnumCityes();

    // The visits-needed message with every "&&" replaced by `count`.
    [[nodiscard]] static std::string ReplaceCount(std::string pattern, int count);

    void Awake() override;
    void OnDestroy() override;

private:
    void BuildCities();
    // The count text as authored: the message when the language has no term for it.
    std::string _authoredPattern;
};

} // namespace game
