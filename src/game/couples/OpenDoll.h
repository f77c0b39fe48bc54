#pragma once
// OpenDoll: the couples screen inside the dress-up scene. It shows the stored couples (cards and
// the plus card), lets the player choose a girl and then a boy from two lists with profile windows,
// continues and deletes couples, and hands the chosen couple to the city panel, whose OK button
// stores a new couple and starts the dress-up game.
//
// Ids: a girl's id is her index in `girls`, a boy's id his index in `boys` plus one (and the index
// of his item list). Couple ids come from SaveManager and are never reused.
//
// The city panel is its own piece, reached through the engine's screens (ICityChoice, ICityLocks).
// Without it, Go and a tap on a card start the couple at once in the first city (StartOnFirstCity).
// The dress-up screen resets the choice through ICoupleChoice, and a card whose couple is gone
// leaves the list through ICoupleCards; OpenDoll answers both.
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "game/dressup/ICoupleChoice.h"
#include "game/portraits/ICoupleCards.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class ScrollRect;
class Sprite;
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
class DataDoll;
class DialogDeleteCouple;
class Doll;
class PodiumManager;

class OpenDoll : public engine::Component, public ICoupleChoice, public ICoupleCards {
    BV_COMPONENT(OpenDoll, engine::Component)
public:
    static constexpr float kArrowVelocity = 320;
    static constexpr float kClampMin = 0.0001f;
    static constexpr float kClampMax = 0.9999f;
    // The placeholder sprites' names: the Go button shows once both icons show something else.
    static constexpr const char* kGirlPlaceholder = "select_icon_1";
    static constexpr const char* kBoyPlaceholder = "select_icon_2";

    // Doll templates in id order; empty in data: taken from the catalogue.
    std::vector<engine::Ref<Doll>> girls;
    std::vector<engine::Ref<Doll>> boys;
    // The template of a doll's card in the girls' and boys' lists: made once per catalogue doll at
    // set-up, named "Girl<i>" / "Boy<i>" in id order. "{doll}" in its terms stands for the doll's key.
    engine::Ref<engine::Object> doll_card;

    // Screen elements.
    engine::Ref<engine::Object> couples;         // the couples list
    engine::Ref<engine::ScrollRect> scrollGirls; // the girls' list
    engine::Ref<engine::ScrollRect> scrollBoys;  // the boys' list
    engine::Ref<engine::Image> icon_girl;
    engine::Ref<engine::Image> icon_boy;
    std::shared_ptr<engine::Sprite> default_icon_girl;
    std::shared_ptr<engine::Sprite> default_icon_boy;
    engine::Ref<engine::Object> arrowLeft;
    engine::Ref<engine::Object> arrowRight;
    engine::Ref<engine::Object> btn_go;
    engine::Ref<engine::Object> btn_back;
    engine::Ref<PodiumManager> podiumManager;
    engine::Ref<DialogDeleteCouple> dialogDeleteCouple;
    // The profile window and its texts.
    engine::Ref<engine::Object> panel_profile;
    engine::Ref<engine::Image> img_ava;
    engine::Ref<engine::Text> txt_name;
    engine::Ref<engine::Text> txt_age;
    engine::Ref<engine::Text> txt_amplua;
    engine::Ref<engine::Text> txt_growth;
    engine::Ref<engine::Text> txt_hight;
    engine::Ref<engine::Text> txt_character;
    engine::Ref<engine::Text> txt_hobbi;
    engine::Ref<engine::Text> txt_music;
    engine::Ref<engine::Text> txt_zodiac;
    engine::Ref<engine::Text> txt_food;
    engine::Ref<engine::Text> txt_pet;
    // The tutorial's tap area over the confirm button, shown until the tutorial is complete.
    engine::Ref<engine::Object> tutor_tap;

    // State.
    engine::Ref<Doll> select_girl;
    engine::Ref<Doll> select_boy;
    int id_girl = 0;
    int id_boy = 0;
    engine::Ref<engine::Object> select_bg;          // the chosen city (set by the city panel)
    int enum_value = 0;                             // 1 once a boy is confirmed in this choice
    engine::Ref<engine::ScrollRect> scrollRectDoll; // the arrows' target
    engine::Ref<DataDoll> datadoll;                 // shown in the profile window

    // Bound operations.
    void BtnPlusCouple();
    void ShowDataDoll(engine::Object* entry);
    void Yes();
    void No();
    void BtnIconPerson(engine::ScrollRect* scroll);
    void ScrollLeftItemGroupsList();
    void ScrollRightItemGroupsList();
    void BtnGo();
    void BtnCouplePress(engine::Object* obj);
    void DeleteCouple(engine::Object* obj);
    void DeleteCouple(engine::Object* obj, bool choice);
    void BtnBack();
    void ResetDollSelection() override;
    void HideSelectionIcons() override;
    // A card of a couple that is gone: the list is built again from the registry.
    void CoupleGone(engine::Object* card, int coupleId) override;
    void BtnGoEnumCouple();
    void ClampScrollPosition(engine::ScrollRect* scrollRect);

    // Deletes the couple of the card holding `obj`, its picture file, and rebuilds the list.
    void DeleteCoupleFunc(engine::Object* obj);
    // City confirmation without a city panel: what its OK button does, with the catalogue's first
    // background as the city.
    void StartOnFirstCity();
    // The girl of id `girlId` and the boy of id `boyId`, or null outside the lists.
    [[nodiscard]] Doll* GirlById(int girlId) const;
    [[nodiscard]] Doll* BoyById(int boyId) const;
    // "DollImage_" + id in the persistent data folder.
    [[nodiscard]] static std::string CoupleImagePath(int coupleId);

    // The couples screen of the current engine, or null.
    [[nodiscard]] static OpenDoll* Instance();

    // Receives the catalogue and the localisation, and joins the engine's screens.
    void Construct(services::ScreenHub& screens, Catalogue& catalogue, app::Localization& l10n);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // One card per catalogue doll in each list, from `doll_card`, with the doll's profile and picture.
    void BuildDollLists();
    void FillProfile(const DataDoll& data);
    [[nodiscard]] std::string Localised(const std::string& term) const;
    template <class T> [[nodiscard]] T* Screen() const;
    services::ScreenHub* _screens = nullptr;
    Catalogue* _catalogue = nullptr;
    app::Localization* _l10n = nullptr;
    engine::Subscription _localize;
    void ShowGoIfBothChosen();
    [[nodiscard]] Doll* TemplateOf(const DataDoll& data) const;
};

} // namespace game
