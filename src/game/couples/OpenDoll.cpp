// The couples screen: the card list, the doll choice with its profile window, continuing and
// deleting couples.
#include "game/couples/OpenDoll.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/couples/DataAchives.h"
#include "game/couples/DataDoll.h"
#include "game/couples/DialogDeleteCouple.h"
#include "game/couples/ICityChoice.h"
#include "game/couples/PodiumManager.h"
#include "game/couples/TermText.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICityLocks.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/Doll.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/DollImgLoading.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"

#include <algorithm>
#include <filesystem>

namespace game {

using namespace engine;

BV_REFLECT(OpenDoll) {
    // Either list may be left empty in data, because Awake fills an empty one from the catalogue.
    t.Field("girls", &OpenDoll::girls, CanBeEmpty);
    t.Field("boys", &OpenDoll::boys, CanBeEmpty);
    t.Field("doll_card", &OpenDoll::doll_card, CanBeNull);
    t.Field("couples", &OpenDoll::couples);
    t.Field("scrollGirls", &OpenDoll::scrollGirls);
    t.Field("scrollBoys", &OpenDoll::scrollBoys);
    t.Field("icon_girl", &OpenDoll::icon_girl);
    t.Field("icon_boy", &OpenDoll::icon_boy);
    t.Field("default_icon_girl", &OpenDoll::default_icon_girl);
    t.Field("default_icon_boy", &OpenDoll::default_icon_boy);
    t.Field("arrowLeft", &OpenDoll::arrowLeft);
    t.Field("arrowRight", &OpenDoll::arrowRight);
    t.Field("btn_go", &OpenDoll::btn_go);
    t.Field("btn_back", &OpenDoll::btn_back, CanBeNull);
    t.Field("podiumManager", &OpenDoll::podiumManager);
    t.Field("dialogDeleteCouple", &OpenDoll::dialogDeleteCouple);
    t.Field("panel_profile", &OpenDoll::panel_profile);
    t.Field("img_ava", &OpenDoll::img_ava);
    t.Field("txt_name", &OpenDoll::txt_name);
    t.Field("txt_age", &OpenDoll::txt_age);
    t.Field("txt_amplua", &OpenDoll::txt_amplua);
    t.Field("txt_growth", &OpenDoll::txt_growth);
    t.Field("txt_hight", &OpenDoll::txt_hight);
    t.Field("txt_character", &OpenDoll::txt_character);
    t.Field("txt_hobbi", &OpenDoll::txt_hobbi);
    t.Field("txt_music", &OpenDoll::txt_music);
    t.Field("txt_zodiac", &OpenDoll::txt_zodiac);
    t.Field("txt_food", &OpenDoll::txt_food);
    t.Field("txt_pet", &OpenDoll::txt_pet);
    t.Field("tutor_tap", &OpenDoll::tutor_tap, CanBeNull);
    t.Handler("BtnPlusCouple", &OpenDoll::BtnPlusCouple);
    t.Handler("ShowDataDoll", &OpenDoll::ShowDataDoll);
    t.Handler("Yes", &OpenDoll::Yes);
    t.Handler("No", &OpenDoll::No);
    t.Handler("BtnIconPerson", &OpenDoll::BtnIconPerson);
    t.Handler("ScrollLeftItemGroupsList", &OpenDoll::ScrollLeftItemGroupsList);
    t.Handler("ScrollRightItemGroupsList", &OpenDoll::ScrollRightItemGroupsList);
    t.Handler("BtnGo", &OpenDoll::BtnGo);
    t.Handler("BtnCouplePress", &OpenDoll::BtnCouplePress);
    // DeleteCouple has two overloads; the cast picks the one that asks the player first.
    t.Handler("DeleteCouple", static_cast<void (OpenDoll::*)(Object*)>(&OpenDoll::DeleteCouple));
    t.Handler("BtnBack", &OpenDoll::BtnBack);
    t.Handler("ResetDollSelection", &OpenDoll::ResetDollSelection);
    t.Handler("BtnGoEnumCouple", &OpenDoll::BtnGoEnumCouple);
    t.Handler("ClampScrollPosition", &OpenDoll::ClampScrollPosition);
}

namespace {

// Both overloads accept null, so the callers can switch optional parts on and off without checking
// them. Object references come here; components go to the overload below through Get().
void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
void Show(Component* c, bool on) {
    if (c) c->GetObject()->SetActive(on);
}

void SetText(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// Sprite names carry their art folder ("couples/select_icon_1"); the placeholders are known by the last part.
bool SpriteNamed(const Ref<Image>& image, std::string_view name) {
    // An image without a sprite matches no name. The whole last part must be equal:
    // "couples/select_icon_1" matches "select_icon_1" but not "icon_1".
    if (!image || !image->sprite) return false;
    std::string_view n = image->sprite->name;
    if (const size_t slash = n.rfind('/'); slash != std::string_view::npos) n.remove_prefix(slash + 1);
    return n == name;
}

} // namespace

OpenDoll* OpenDoll::Instance() { return services::CurrentScreen<OpenDoll>(); }

// Keeps the addresses of the services, so they must outlive this screen; OnDestroy still uses the
// hub.
void OpenDoll::Construct(services::ScreenHub& screens, Catalogue& catalogue, app::Localization& l10n) {
    _screens = &screens;
    _catalogue = &catalogue;
    _l10n = &l10n;
    screens.Join(*this);
}

// Gives null before Construct has run, so callers must check the result.
template <class T> T* OpenDoll::Screen() const { return _screens ? _screens->Find<T>() : nullptr; }

// An empty term gives empty text without a lookup, and without a localisation service the term
// itself is shown.
std::string OpenDoll::Localised(const std::string& term) const {
    if (term.empty()) return {};
    return _l10n ? _l10n->TermOr(term, term) : term;
}

void OpenDoll::Awake() {
    // Must come first: the lines below need the catalogue that Construct stores.
    services::InjectSelf(*this);
    // The catalogue's doll order is the id order.
    if ((girls.empty() || boys.empty()) && _catalogue) {
        // Each list is filled on its own, so one authored in the scene is kept even when the other
        // is empty.
        if (girls.empty()) girls = _catalogue->Girls();
        if (boys.empty()) boys = _catalogue->Boys();
    }
    BuildDollLists();
}

// Fills the girls' and boys' scroll lists with one copy of the card template per catalogue entry.
// Without a template or a catalogue it does nothing, and the lists keep the cards they already
// have.
void OpenDoll::BuildDollLists() {
    if (!doll_card || !_catalogue) return;
    Catalogue& catalogue = *_catalogue;
    Resources& resources = Engine::Get().GetResources();
    struct List {
        ScrollRect* scroll;
        std::vector<const Catalogue::DollEntry*> dolls;
        const char* prefix;
        bool boys;
    };
    const List lists[] = {{scrollGirls.Get(), catalogue.GirlEntries(), "Girl", false},
                          {scrollBoys.Get(), catalogue.BoyEntries(), "Boy", true}};
    for (const List& list : lists) {
        RectTransform* content = list.scroll ? list.scroll->content.Get() : nullptr;
        // A list without a scroll or content is skipped; the other one is still built.
        if (!content) continue;
        for (size_t i = 0; i < list.dolls.size(); ++i) {
            const Catalogue::DollEntry& entry = *list.dolls[i];
            Object* card = Instantiate(*doll_card, content->GetObject(), false);
            card->SetName(list.prefix + std::to_string(i));
            auto* data = card->GetComponent<DataDoll>();
            // Every card comes from the same template, so the first copy without a DataDoll ends
            // the building of both lists.
            if (!data) {
                Log::Error("OpenDoll: the doll card template '" + doll_card->Name() + "' has no DataDoll");
                DestroyImmediate(card);
                return;
            }
            // Ids: a girl's is her index, a boy's his index plus one.
            data->id = static_cast<int>(i) + (list.boys ? 1 : 0);
            data->gender = list.boys ? "boy" : "girl";
            data->ageDoll = entry.profile.ageDoll;
            data->growth_doll = entry.profile.growth_doll;
            data->hight_doll = entry.profile.hight_doll;
            // An entry without a doll still gets a card; its prefab_doll stays null and the avatar
            // stays as the template has it.
            Doll* doll = entry.root ? entry.root->GetComponent<Doll>() : nullptr;
            data->prefab_doll = doll;
            if (doll) data->ava = doll->ava;
            // Puts the entry's key in place of each "{doll}", whose length is the 6 below. With
            // the key "anna", "name_{doll}" becomes "name_anna". The search goes on from the start
            // of the inserted text, so a key must not contain "{doll}" itself.
            const auto named = [&entry](std::string& term) {
                for (size_t at = term.find("{doll}"); at != std::string::npos; at = term.find("{doll}", at))
                    term.replace(at, 6, entry.key);
            };
            for (std::string* term :
                 {&data->name_doll, &data->amplua_doll, &data->growth_dollt, &data->hight_dollt, &data->character_doll,
                  &data->hobbi_doll, &data->music_doll, &data->zodiac_doll, &data->food_doll, &data->pet_doll})
                named(*term);
            // The labels on the card hold terms of their own, apart from those in DataDoll, and
            // need the same replacement.
            card->Walk([&](Object& o) {
                if (auto* label = o.GetComponent<TermText>()) named(label->term);
            });
            // The doll whole, as a new game dresses her or him (scripts/make_doll_previews.py).
            if (Object* ava = card->FindChild("Ava"))
                if (auto* image = ava->GetComponent<Image>()) {
                    image->sprite = resources.FindSprite("previews/" + entry.key);
                    if (!image->sprite) Log::Error("OpenDoll: no picture 'previews/" + entry.key + "' for its card");
                }
            // The press passes this card as the argument, and ShowDataDoll reads the profile from
            // the card's DataDoll.
            if (auto* button = card->GetComponent<Button>()) {
                EventBinding tap;
                tap.target = GetObject();
                tap.component = "OpenDoll";
                tap.handler = "ShowDataDoll";
                tap.arg = Ref<Object>(card);
                tap.where = "the card of " + entry.file;
                button->onClick.bindings.push_back(std::move(tap));
            }
            // Activated last, when its profile, terms, picture and press are in place.
            card->SetActive(true);
        }
        // The row is as wide as its cards, so that the list scrolls to the last one.
        if (auto* row = content->GetObject()->GetComponent<HorizontalLayoutGroup>()) {
            // The left padding is counted for both sides, and spacing is added before each card
            // except the first. With padding 10, spacing 5 and three cards 100 wide, the width is
            // 20 + 100 + 105 + 105 = 330.
            float width = row->paddingLeft * 2;
            int shown = 0;
            for (size_t c = 0; c < content->GetObject()->ChildCount(); ++c)
                if (auto* rt = content->GetObject()->Child(c)->GetComponent<RectTransform>())
                    width += rt->sizeDelta.x + (shown++ ? row->spacing : 0);
            content->sizeDelta.x = width;
            // Arranged after the new width is set, so that the layout works with the final size.
            row->Arrange();
        }
    }
}

void OpenDoll::OnEnable() {
    // The open profile follows a change of language.
    if (_l10n)
        _localize = _l10n->OnLocalizeEvent.Subscribe([this] {
            // Only a visible profile is filled again; a closed one is filled by ShowDataDoll when
            // it next opens.
            if (datadoll && panel_profile && panel_profile->ActiveSelf()) FillProfile(*datadoll);
        });
}

// The callback holds a plain pointer to this screen, so the subscription must not outlast it.
void OpenDoll::OnDisable() { _localize.Reset(); }

void OpenDoll::OnDestroy() {
    // Leaves the hub so that a later lookup does not find a destroyed screen.
    if (_screens) _screens->Leave(*this);
}

// Hides the icons and arrows only; the sprites in the icons stay as they are.
void OpenDoll::HideSelectionIcons() {
    Show(icon_girl.Get(), false);
    Show(icon_boy.Get(), false);
    Show(arrowLeft, false);
    Show(arrowRight, false);
}

void OpenDoll::CoupleGone(Object*, int coupleId) {
    // Its picture file is missing too, so nothing else is left to remove.
    if (!podiumManager) return;
    Log::Info("OpenDoll: couple " + std::to_string(coupleId) + " is gone; its card leaves the list");
    // The whole list is loaded again, so the card object passed in is not needed.
    podiumManager->LoadPodiums();
}

// Girl ids count from 0 and are used directly as the index. An id outside the list gives null.
Doll* OpenDoll::GirlById(int girlId) const {
    if (girlId < 0 || girlId >= static_cast<int>(girls.size())) return nullptr;
    return girls[static_cast<size_t>(girlId)].Get();
}

// Boy ids count from 1. With five boys the valid ids are 1 to 5, and id 5 reads index 4; 0 gives
// null rather than the first boy.
Doll* OpenDoll::BoyById(int boyId) const {
    if (boyId < 1 || boyId > static_cast<int>(boys.size())) return nullptr;
    return boys[static_cast<size_t>(boyId - 1)].Get();
}

// A doll set on the profile wins over the id. Without one, any gender other than "boy" is looked
// up among the girls.
Doll* OpenDoll::TemplateOf(const DataDoll& data) const {
    if (data.prefab_doll) return data.prefab_doll.Get();
    return data.IsBoy() ? BoyById(data.id) : GirlById(data.id);
}

// The name has no extension: couple 7 gives "DollImage_7" in the persistent data folder.
std::string OpenDoll::CoupleImagePath(int coupleId) {
    return (std::filesystem::path(Application::PersistentDataPath()) / ("DollImage_" + std::to_string(coupleId)))
        .string();
}

// --- new couple -----------------------------------------------------------------------------------

void OpenDoll::BtnPlusCouple() {
    // Runs first because it brings the couple cards back and hides the lists and arrows, which the
    // lines below then set for the doll choice.
    ResetDollSelection();
    Show(couples, false);
    Show(scrollGirls.Get(), true);
    Show(icon_girl.Get(), true);
    Show(icon_boy.Get(), true);
    Show(arrowLeft, true);
    Show(arrowRight, true);
    // The placeholders also mean that nobody is chosen yet: ShowGoIfBothChosen compares the
    // sprites with them.
    if (icon_girl) icon_girl->sprite = default_icon_girl;
    if (icon_boy) icon_boy->sprite = default_icon_boy;
    scrollRectDoll = scrollGirls;
    // A couple started with the plus card can be given up: the way back to the cards.
    Show(btn_back, true);

    // The order matters, as the second line reads the count just raised: from a count of 3,
    // save_count becomes 4 and current_save 5.
    Prefs::save_count.Set(Prefs::save_count.Get() + 1);
    Prefs::current_save.Set(Prefs::save_count.Get() + 1);
    Prefs::new_couple_pressed.Set(1);
    PlayerPrefs::SetInt(keys::create_new_couple, 1);
    Log::Info("current_save = " + std::to_string(Prefs::current_save.Get()));
}

void OpenDoll::BtnBack() {
    // With this at 0, StartOnFirstCity reads a saved couple instead of the dolls selected on this
    // screen.
    Prefs::new_couple_pressed.Set(0);
    Show(scrollGirls.Get(), false);
    Show(scrollBoys.Get(), false);
    Show(couples, true);
    if (icon_girl) icon_girl->sprite = default_icon_girl;
    if (icon_boy) icon_boy->sprite = default_icon_boy;
    Show(icon_girl.Get(), false);
    Show(icon_boy.Get(), false);
    Show(btn_go, false);
    Show(arrowLeft, false);
    Show(arrowRight, false);
    Show(btn_back, false);
    // Takes back the step that BtnPlusCouple added to the count, so it must run once for one press
    // of the plus card.
    Prefs::save_count.Set(Prefs::save_count.Get() - 1);
}

// Returns to the couple cards and closes the city panel. Unlike BtnBack, it leaves the preferences
// and the icon sprites unchanged.
void OpenDoll::ResetDollSelection() {
    Show(scrollGirls.Get(), false);
    Show(scrollBoys.Get(), false);
    Show(couples, true);
    if (auto* cities = Screen<ICityChoice>()) cities->Close();
    Show(btn_go, false);
    Show(arrowLeft, false);
    Show(arrowRight, false);
    Show(btn_back, false);
}

// --- doll choice ----------------------------------------------------------------------------------

void OpenDoll::ShowDataDoll(Object* entry) {
    // An entry without a profile is logged and ignored; the profile remembered before stays in
    // place.
    DataDoll* data = entry ? entry->GetComponent<DataDoll>() : nullptr;
    if (!data) {
        Log::Error("OpenDoll: '" + (entry ? entry->Name() : std::string("nothing")) + "' has no DataDoll");
        return;
    }
    // Remembered for Yes, which accepts this profile, and for the refill after a change of
    // language.
    datadoll = data;
    FillProfile(*data);
    Show(panel_profile, true);
    if (!Prefs::IsTutor_Complete.Get()) Show(tutor_tap, true);
}

// Used both when the window opens and when the language changes, so a label added to the window
// should be filled here. Growth and height are the localised term, a space and the number.
void OpenDoll::FillProfile(const DataDoll& d) {
    SetText(txt_name, Localised(d.name_doll));
    SetText(txt_age, std::to_string(d.ageDoll));
    SetText(txt_amplua, Localised(d.amplua_doll));
    SetText(txt_growth, Localised(d.growth_dollt) + " " + std::to_string(d.growth_doll));
    SetText(txt_hight, Localised(d.hight_dollt) + " " + std::to_string(d.hight_doll));
    SetText(txt_character, Localised(d.character_doll));
    SetText(txt_hobbi, Localised(d.hobbi_doll));
    SetText(txt_music, Localised(d.music_doll));
    SetText(txt_zodiac, Localised(d.zodiac_doll));
    SetText(txt_food, Localised(d.food_doll));
    SetText(txt_pet, Localised(d.pet_doll));
    if (img_ava) img_ava->sprite = d.ava;
}

// Closes the window without touching the dolls accepted earlier.
void OpenDoll::No() { Show(panel_profile, false); }

void OpenDoll::Yes() {
    Show(panel_profile, false);
    if (!datadoll) return;
    const DataDoll& data = *datadoll;
    if (data.IsGirl()) {
        if (icon_girl) icon_girl->sprite = data.ava;
        // enum_value stays 0 until a boy is accepted. The first girl therefore leads on to the
        // boys' list, while a girl changed after that leaves the visible list alone.
        if (enum_value == 0) {
            Show(scrollBoys.Get(), true);
            Show(scrollGirls.Get(), false);
            scrollRectDoll = scrollBoys;
        }
        // The template and the id are kept separately: StartOnFirstCity starts the game with the
        // first and saves the second, which is also what the city panel receives.
        select_girl = TemplateOf(data);
        id_girl = data.id;
    } else if (data.IsBoy()) {
        if (icon_boy) icon_boy->sprite = data.ava;
        select_boy = TemplateOf(data);
        id_boy = data.id;
        // Stores the id counted from 1; StartOnFirstCity writes the same key when it continues a
        // saved couple.
        PlayerPrefs::SetInt(keys::enum_boy, data.id);
        enum_value = 1;
    } else {
        Log::Error("OpenDoll: the profile '" + datadoll->GetObject()->Name() + "' has gender '" + data.gender +
                   "', not girl or boy");
    }
    ShowGoIfBothChosen();
}

// Judges by the pictures, not by the selected dolls: Go appears when both icons have a sprite and
// neither is a placeholder. With a girl chosen and the boy's placeholder still showing, it stays
// hidden. This function never hides the button.
void OpenDoll::ShowGoIfBothChosen() {
    if (!icon_girl || !icon_boy || !icon_girl->sprite || !icon_boy->sprite) return;
    if (!SpriteNamed(icon_boy, kBoyPlaceholder) && !SpriteNamed(icon_girl, kGirlPlaceholder)) Show(btn_go, true);
}

void OpenDoll::BtnIconPerson(ScrollRect* scroll) {
    Show(scrollGirls.Get(), false);
    Show(scrollBoys.Get(), false);
    // Without a list to show, both stay hidden and the arrows keep acting on the previous one.
    if (!scroll) return;
    Show(scroll, true);
    scrollRectDoll = scroll;
}

// The push is added to the current speed, so quick repeated presses make the list go faster. The
// right arrow subtracts the same amount.
void OpenDoll::ScrollLeftItemGroupsList() {
    if (scrollRectDoll) scrollRectDoll->SetVelocity(scrollRectDoll->Velocity() + Vec2{kArrowVelocity, 0});
}

void OpenDoll::ScrollRightItemGroupsList() {
    if (scrollRectDoll) scrollRectDoll->SetVelocity(scrollRectDoll->Velocity() - Vec2{kArrowVelocity, 0});
}

void OpenDoll::ClampScrollPosition(ScrollRect* scrollRect) {
    if (!scrollRect) return;
    auto* rt = scrollRect->GetObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const RectF r = rt->LocalRect();
    // The shape of the scroll's own rectangle picks the axis: 400 by 100 is clamped horizontally,
    // while 100 by 400 or a square is clamped vertically.
    if (r.w > r.h) {
        const float p = scrollRect->HorizontalNormalizedPosition();
        const float c = std::clamp(p, kClampMin, kClampMax);
        // Written only when the clamp changed something, so a position already in range is left
        // alone.
        if (c != p) scrollRect->SetHorizontalNormalizedPosition(c);
    } else {
        const float p = scrollRect->VerticalNormalizedPosition();
        const float c = std::clamp(p, kClampMin, kClampMax);
        if (c != p) scrollRect->SetVerticalNormalizedPosition(c);
    }
}

// --- starting -------------------------------------------------------------------------------------

void OpenDoll::BtnGo() {
    // The city panel and the lock check are needed together; if either is absent, the couple
    // starts on the first city directly.
    auto* cities = Screen<ICityChoice>();
    auto* locks = Screen<ICityLocks>();
    if (cities && locks) {
        cities->Open(id_girl, id_boy);
        // The check runs before this press sets break_city_, whereas BtnCouplePress sets it ahead
        // of the check. Keep the two orders apart when sharing this code.
        locks->CheckingLockCity(false);
        Prefs::break_city_.Set(1);
        return;
    }
    Prefs::break_city_.Set(1);
    StartOnFirstCity();
}

void OpenDoll::BtnCouplePress(Object* obj) {
    // The pressed object may be any child of the card, so the record is searched for among its
    // parents. Without one, neither the preferences nor the current couple change.
    DataAchives* card = obj ? obj->GetComponentInParent<DataAchives>() : nullptr;
    if (!card) {
        Log::Error("OpenDoll: a couple was pressed outside a couple card");
        return;
    }
    // The id goes to two places: the dress-up screen, where StartOnFirstCity takes it to read the
    // save, and the current_save preference.
    if (auto* screen = Screen<GameDressUp>()) screen->set_current_couple_id(card->couple_id);
    Prefs::current_save.Set(card->couple_id);
    // Continuing a couple never counts a visit towards the next city.
    Prefs::break_city_.Set(1);
    auto* cities = Screen<ICityChoice>();
    auto* locks = Screen<ICityLocks>();
    if (cities && locks) {
        // These ids come from the latest doll choice, not from the pressed card; the panel uses
        // them only for a new couple.
        cities->Open(id_girl, id_boy);
        locks->CheckingLockCity(false);
        return;
    }
    StartOnFirstCity();
}

// Gets the two dolls either from the selection, saving them as a new couple, or from the current
// couple's save, and then starts the game. An early return leaves enum_value as it was.
void OpenDoll::StartOnFirstCity() {
    GameDressUp* screen = Screen<GameDressUp>();
    if (!screen) {
        Log::Error("OpenDoll: no dress-up screen to start the couple on");
        return;
    }
    Doll* girl = nullptr;
    Doll* boy = nullptr;
    if (Prefs::new_couple_pressed.Get() == 1) {
        girl = select_girl.Get();
        boy = select_boy.Get();
        // Checked before AddSave, so that a couple lacking a doll is never stored.
        if (!girl || !boy) {
            Log::Error("OpenDoll: a new couple needs a girl and a boy");
            return;
        }
        // AddSave takes the boy before the girl. The id it returns becomes the current couple.
        screen->set_current_couple_id(SaveManager::AddSave(id_boy, id_girl, 0));
    } else {
        const CoupleMembers m = SaveManager::ReadSave(screen->current_couple_id());
        // The saved numbers follow the same id rules as the profiles: girl 0 and boy 1 are the
        // first of their lists.
        girl = GirlById(m.girl_num);
        boy = BoyById(m.boy_num);
        if (!girl || !boy) {
            Log::Error("OpenDoll: couple " + std::to_string(screen->current_couple_id()) + " names girl " +
                       std::to_string(m.girl_num) + " and boy " + std::to_string(m.boy_num) +
                       ", outside the doll lists");
            return;
        }
        PlayerPrefs::SetInt(keys::enum_boy, m.boy_num);
    }
    if (icon_girl) icon_girl->sprite = girl->ava;
    if (icon_boy) icon_boy->sprite = boy->ava;
    if (const auto* defaults = _catalogue ? &_catalogue->EquippedByDefault() : nullptr;
        defaults && !defaults->empty()) {
        // Only the first element is replaced by the catalogue's first set. An empty list is grown
        // to hold it, and further elements are kept.
        if (screen->itemsEquippedByDefault.empty()) screen->itemsEquippedByDefault.resize(1);
        screen->itemsEquippedByDefault[0] = (*defaults)[0];
    }
    Prefs::amountrate.Set(0);
    screen->StartGameWithDoll(*girl, *boy);
    // The next girl accepted leads on to the boys' list again.
    enum_value = 0;
}

// Starts with the selected dolls as they are: it saves no couple and changes no preferences here.
void OpenDoll::BtnGoEnumCouple() {
    GameDressUp* screen = Screen<GameDressUp>();
    if (!screen || !select_girl || !select_boy) return;
    screen->StartGameWithDoll(*select_girl, *select_boy);
}

// --- deleting -------------------------------------------------------------------------------------

void OpenDoll::DeleteCouple(Object* obj) {
    if (!dialogDeleteCouple) {
        Log::Error("OpenDoll: no delete dialog; the couple stays");
        return;
    }
    // The answer comes later, when the card or this screen may be gone, so the callback holds
    // references and tests both before deleting.
    Ref<Object> target = obj;
    Ref<OpenDoll> self = this;
    dialogDeleteCouple->Show([target, self](bool need_delete) {
        if (need_delete && target && self) self->DeleteCoupleFunc(target.Get());
    });
}

// For callers that already have the answer: no dialog is shown, and false does nothing.
void OpenDoll::DeleteCouple(Object* obj, bool choice) {
    if (choice) DeleteCoupleFunc(obj);
}

void OpenDoll::DeleteCoupleFunc(Object* obj) {
    DataAchives* card = obj ? obj->GetComponentInParent<DataAchives>() : nullptr;
    if (!card) {
        Log::Error("OpenDoll: nothing to delete outside a couple card");
        return;
    }
    // Copied out first, because the reload at the end rebuilds the cards.
    const int coupleId = card->couple_id;
    Log::Info(std::to_string(coupleId));
    // The save goes first, then the picture, and the list is loaded last so that it no longer
    // finds the deleted couple.
    SaveManager::DeleteSave(coupleId);
    const std::string path = CoupleImagePath(coupleId);
    // With an error code these calls report failure instead of throwing. A picture that does not
    // exist is no error, and a failed removal is logged while the list is still reloaded.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        std::filesystem::remove(path, ec);
    else
        Log::Info("BlanckScreen");
    if (ec) Log::Error("OpenDoll: could not delete '" + path + "': " + ec.message());
    if (podiumManager) podiumManager->LoadPodiums();
}

} // namespace game
