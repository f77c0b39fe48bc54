/*
 * Runs the city choice that starts a couple's game, and opens cities as visits add up. Awake
 * builds one button per catalogue city, CheckingLockCity counts a visit and lifts the locks of
 * open cities, and Open shows the panel for two dolls. A tap on a city runs BtnCity, which picks
 * the background, and BtnCityAnim, which shows the OK button; BtnOkCity then checks the choice,
 * stores a new couple if needed and starts the dress-up screen. City index i means the same city
 * in lock_cityes, city_glow and BtnLockCity.
 */
#include "game/cities/CityPanel.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/cities/MadeControls.h"
#include "game/cities/Panel_BG_Rewards.h"
#include "game/cities/VisitMarks.h"
#include "game/couples/OpenDoll.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/EquippableItem.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/SaveManager.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"

namespace game {

using namespace engine;

BV_REFLECT(CityPanel) {
    t.Field("panel_enum_cityes", &CityPanel::panel_enum_cityes);
    t.Field("lock_cityes", &CityPanel::lock_cityes, CanBeEmpty | CanHaveNullElements);
    t.Field("city_glow", &CityPanel::city_glow, CanBeEmpty);
    t.Field("btn_ok_city", &CityPanel::btn_ok_city);
    t.Field("select_bg", &CityPanel::select_bg, CanBeNull | RuntimeOnly);
    t.Field("panelCount", &CityPanel::panelCount);
    t.Field("text_count_play", &CityPanel::text_count_play);
    t.Field("text_lock", &CityPanel::text_lock);
    t.Field("visit_marks", &CityPanel::visit_marks, CanBeNull);
    t.Field("txtPatern", &CityPanel::txtPatern);
    t.Field("panelBGRewards", &CityPanel::panelBGRewards);
    t.Field("girl_icon", &CityPanel::girl_icon, CanBeNull);
    t.Field("boy_icon", &CityPanel::boy_icon, CanBeNull);
    t.Field("city_button", &CityPanel::city_button, CanBeNull);
    t.Field("city_buttons", &CityPanel::city_buttons, CanBeNull);
    t.Field("reward_entry", &CityPanel::reward_entry, CanBeNull);
    t.Handler("CheckingLockCity", &CityPanel::CheckingLockCity);
    t.Handler("BtnCity", &CityPanel::BtnCity);
    t.Handler("BtnCityAnim", &CityPanel::BtnCityAnim);
    t.Handler("BtnLockCity", &CityPanel::BtnLockCity);
    t.Handler("BtnOkCity", &CityPanel::BtnOkCity);
    t.Handler("BtnExitEnumCityes", &CityPanel::BtnExitEnumCityes);
}

CityPanel* CityPanel::Instance() { return services::CurrentScreen<CityPanel>(); }

void CityPanel::Construct(services::ScreenHub& screens, Catalogue& catalogue, app::Localization& l10n) {
    _screens = &screens;
    _catalogue = &catalogue;
    _l10n = &l10n;
    screens.Join(*this);
}

void CityPanel::Awake() {
    services::InjectSelf(*this);
    if (text_count_play) _authoredPattern = text_count_play->text;
    BuildCities();
}

// Needs the catalogue from Construct. The buttons and the rewards strip are separate: without a
// reward template or a strip, the city buttons are still made.
void CityPanel::BuildCities() {
    if (!city_button || !city_buttons) return;
    if (!_catalogue) return;
    const auto cities = _catalogue->Cities();
    lock_cityes.clear();
    city_glow.clear();
    for (size_t i = 0; i < cities.size(); ++i) {
        const Catalogue::City& city = cities[i];
        const int index = static_cast<int>(i);
        Object* btn = Instantiate(*city_button, city_buttons.Get(), false);
        btn->SetName("BtnCity" + std::to_string(i));
        ShowPicture(btn->FindChild("Thumb"), city.item ? city.item->iconSprite : nullptr);
        BindPress(btn, GetObject(), "CityPanel", "BtnCity", city.identity);
        // Both handlers answer the same press: BtnCity finds the item by identity, BtnCityAnim
        // gets this very button to light.
        BindPress(btn, GetObject(), "CityPanel", "BtnCityAnim", Ref<Object>(btn));
        Object* lock = btn->FindChild("Lock");
        if (i == 0) {
            // The first city is always open.
            if (lock) DestroyImmediate(lock);
            // The destroyed lock must not reach the list; a null entry goes in instead, so that
            // the later indexes still match their cities.
            lock = nullptr;
        } else {
            BindPress(lock, GetObject(), "CityPanel", "BtnLockCity", index);
        }
        lock_cityes.emplace_back(lock);
        city_glow.emplace_back(btn->FindChild("Glow"));
        btn->SetActive(true);
    }
    if (auto* grid = city_buttons->GetComponent<GridLayoutGroup>()) grid->Arrange();

    // Entry k of the strip shows city k + 1, the k-th to open.
    RectTransform* content = panelBGRewards ? panelBGRewards->contentPanel.Get() : nullptr;
    if (!reward_entry || !content) return;
    panelBGRewards->rewards.clear();
    for (size_t i = 1; i < cities.size(); ++i) {
        Object* entry = Instantiate(*reward_entry, content->GetObject(), false);
        entry->SetName("Reward" + std::to_string(i - 1));
        ShowPicture(entry->FindChild("Thumb"), cities[i].item ? cities[i].item->iconSprite : nullptr);
        panelBGRewards->rewards.emplace_back(entry->GetComponent<Animator>());
        entry->SetActive(true);
    }
    // The strip's content is as wide as its entries (and a margin), so that it scrolls to the last one.
    if (auto* row = content->GetObject()->GetComponent<GridLayoutGroup>()) {
        // Six cities make five entries, so with cells 100 wide the content becomes 5 * 100 + 110 =
        // 610.
        content->sizeDelta.x = row->cellSize.x * static_cast<float>(panelBGRewards->rewards.size()) + 110;
        row->Arrange();
    }
}

void CityPanel::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

// Keeps the ids for BtnOkCity, which uses them only for a new couple; an existing couple's dolls
// come from its save.
void CityPanel::Open(int girlId, int boyId) {
    id_girl = girlId;
    id_boy = boyId;
    if (panel_enum_cityes) panel_enum_cityes->SetActive(true);
}

void CityPanel::Close() {
    if (btn_ok_city) btn_ok_city->SetActive(false);
    if (panel_enum_cityes) panel_enum_cityes->SetActive(false);
}

std::string CityPanel::ReplaceCount(std::string pattern, int count) {
    const std::string n = std::to_string(count);
    // The search goes on behind the inserted number. "Play && more" with 3 gives "Play 3 more"; a
    // pattern without "&&" comes back unchanged.
    for (size_t at = pattern.find("&&"); at != std::string::npos; at = pattern.find("&&", at + n.size()))
        pattern.replace(at, 2, n);
    return pattern;
}

// Counting calls move "citycont" from 0 up to 4, and the call that finds 4 deletes it and opens a
// city. The unlocking below runs on every call, so a look-only call or one with "break_city_" set
// still brings the panel up to date.
void CityPanel::CheckingLockCity(bool lookOnly) {
    Log::Info("CITYCONT = " + std::to_string(PlayerPrefs::GetInt(keys::citycont, 0)));
    Log::Info("global_city_count = " + std::to_string(PlayerPrefs::GetInt(keys::global_city_count, 0)));
    // Read with 0 so that a fresh install's first Go counts (the Prefs accessor reads 1).
    if (PlayerPrefs::GetInt(keys::break_city_, 0) == 0 && !lookOnly) {
        const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
        if (visits >= 4) {
            PlayerPrefs::DeleteKey(keys::citycont);
            const int opened = PlayerPrefs::GetInt(keys::global_city_count, 0);
            // Entry k belongs to city k + 1, so the count before it grows is the new city's entry:
            // with 2 open beyond the first, entry 2 and city 3.
            if (panelBGRewards) panelBGRewards->ShowNewBGReward(opened);
            PlayerPrefs::SetInt(keys::global_city_count, opened + 1);
        } else {
            PlayerPrefs::SetInt(keys::citycont, visits + 1);
        }
    }
    const int opened = PlayerPrefs::GetInt(keys::global_city_count, 0);
    for (int i = 1; i <= opened; ++i) {
        if (panelBGRewards) panelBGRewards->RewardAlreadyOpen(i - 1);
        // The count can grow past the number of cities, so the index is checked. City 0 has no
        // lock, which is why the loop starts at 1.
        if (i < static_cast<int>(lock_cityes.size()) && lock_cityes[static_cast<size_t>(i)])
            lock_cityes[static_cast<size_t>(i)]->SetActive(false);
    }
}

void CityPanel::BtnCity(std::string bg) {
    EquippableItem* item = _catalogue ? _catalogue->FindItem(bg) : nullptr;
    if (!item) {
        Log::Error("CityPanel: the catalogue has no city background '" + bg + "'");
        return;
    }
    select_bg = item->GetObject();
}

void CityPanel::BtnCityAnim(Object* btn) {
    for (auto& glow : city_glow)
        if (glow) glow->SetActive(false);
    if (btn) {
        btn->SetActive(false);
        btn->SetActive(true);
        // This lights the child at index 0, while the loop above puts out the one found by name,
        // so "Glow" has to stay the template's first child.
        if (btn->ChildCount() > 0) btn->Child(0)->SetActive(true);
    }
    if (btn_ok_city) btn_ok_city->SetActive(true);
}

// The next city to open has index "global_city_count" + 1; any other locked city shows text_lock
// without a number. With 2 open beyond the first, city 3 is next, and 3 counted visits leave 5 - 3
// = 2.
void CityPanel::BtnLockCity(int index) {
    const int visits = PlayerPrefs::GetInt(keys::citycont, 0);
    if (index != PlayerPrefs::GetInt(keys::global_city_count, 0) + 1) {
        if (panelCount) panelCount->SetActive(true);
        if (text_lock) text_lock->SetActive(true);
        if (text_count_play) text_count_play->GetObject()->SetActive(false);
        if (visit_marks) visit_marks->Hide();
        return;
    }
    // CheckingLockCity stores at most 4, but AirMapManager counts in the same key up to 5, which
    // would read as 0 visits left.
    if (visits > 4) return;
    if (panelCount) panelCount->SetActive(true);
    if (text_lock) text_lock->SetActive(false);
    if (visit_marks) visit_marks->Show(visits);
    if (!text_count_play) return;
    text_count_play->GetObject()->SetActive(true);
    // Starts from the pattern each time, since the shown text has lost its "&&" after the first
    // press.
    const std::string pattern = _l10n ? _l10n->TermOr(txtPatern, _authoredPattern) : _authoredPattern;
    text_count_play->text = ReplaceCount(pattern, 5 - visits);
}

// Everything checked here is checked before anything is stored, so an error return leaves the
// saves and the dress-up screen as they were.
void CityPanel::BtnOkCity() {
    // Finding the screen also proves that _screens is set, which the OpenDoll lookup near the end
    // relies on.
    GameDressUp* screen = _screens ? _screens->Find<GameDressUp>() : nullptr;
    if (!screen || !_catalogue) {
        Log::Error("CityPanel: no dress-up screen to start the couple on");
        return;
    }
    EquippableItem* background = select_bg ? select_bg->GetComponent<EquippableItem>() : nullptr;
    if (!background) {
        Log::Error("CityPanel: OK without a chosen city");
        return;
    }
    Catalogue& catalogue = *_catalogue;
    // Check the dolls before a new couple is stored, so that a bad choice leaves no couple without dolls.
    const bool isNew = Prefs::new_couple_pressed.Get() == 1;
    CoupleMembers members =
        isNew ? CoupleMembers{id_boy, id_girl, 0} : SaveManager::ReadSave(screen->current_couple_id());
    Doll* girlTemplate = catalogue.Girl(members.girl_num);
    Doll* boyTemplate = catalogue.Boy(members.boy_num);
    if (!girlTemplate || !boyTemplate) {
        Log::Error("CityPanel: couple of girl " + std::to_string(members.girl_num) + " and boy " +
                   std::to_string(members.boy_num) + " names a doll the catalogue does not have");
        return;
    }
    if (isNew) {
        const int id = SaveManager::AddSave(id_boy, id_girl, 0);
        screen->set_current_couple_id(id);
        members = SaveManager::ReadSave(id);
    }
    Doll& girl = *girlTemplate;
    Doll& boy = *boyTemplate;
    PlayerPrefs::SetInt(keys::enum_boy, members.boy_num);
    if (girl_icon) girl_icon->sprite = girl.ava;
    if (boy_icon) boy_icon->sprite = boy.ava;
    // Entry 0 is the background's place, so an empty list grows to one; further entries stay as
    // they are.
    if (screen->itemsEquippedByDefault.empty()) screen->itemsEquippedByDefault.resize(1);
    screen->itemsEquippedByDefault[0] = background;
    Prefs::amountrate.Set(0);
    screen->StartGameWithDoll(girl, boy);
    // The couples screen's choice starts again with the next couple.
    if (auto* choice = _screens->Find<OpenDoll>()) choice->enum_value = 0;
    if (btn_ok_city) btn_ok_city->SetActive(false);
    if (panel_enum_cityes) panel_enum_cityes->SetActive(false);
}

// Leaves the doll ids and select_bg as they are; only the display closes.
void CityPanel::BtnExitEnumCityes() {
    if (btn_ok_city) btn_ok_city->SetActive(false);
    if (panel_enum_cityes) panel_enum_cityes->SetActive(false);
}

} // namespace game
