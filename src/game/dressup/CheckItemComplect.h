#pragma once
// CheckItemComplect: re-examines a doll after every change of its outfit: which garment
// categories it wears, how many distinct colours, how many points the outfit is worth. From that
// come the most stars the rating may give (`maxStar`), whether the couple is completely dressed
// (`complect`) and whether the rate button shows: before the first rating ever only for a
// completely dressed couple, afterwards for any outfit whose garment lists both differ from those
// stored at the last rating.
//
// A doll's flags, lists and colours are rebuilt by each check of that doll; the other doll's stay
// from its last check. Nothing is stored but the running score "amountrate".
//
// CheckDiadem: shows the diadem of the crowns won so far.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Image;
class Sprite;
} // namespace engine

namespace services {
class ScreenHub;
}

namespace game {

class DressUpContext;
class EquippableItem;

class CheckItemComplect : public engine::Component {
    BV_COMPONENT(CheckItemComplect, engine::Component)
public:
    // The engine's outfit check: the first one still there of those that started.
    [[nodiscard]] static CheckItemComplect* instance();

    bool man_up = false, man_midle = false, man_bottom = false;
    bool girl_up = false, girl_midle = false, girl_bottom = false;
    engine::Ref<engine::Object> btnRate; // hidden when the component starts
    // Names of the displayed copies that count as garments, per doll, in child order.
    std::vector<std::string> manClothes, girlClothes;
    bool added = false; // the current copy's name is already in its list
    bool complect = false;
    int maxStar = 5;
    std::set<int> colorCntBoy, colorCntGirl; // distinct non-zero colour codes worn

    // Re-examines the doll tagged `tag` ("PlayerGirl" or "PlayerMan"); callers reset "amountrate" to
    // 0 and check the girl, then the boy. The score grows by each model's points once per check:
    // the model key of a copy is the first two "_"-parts of its name joined (Dress_5_red(Clone) and
    // Dress_5_blue(Clone) are both Dress5; names without "_" all share the empty key).
    void Check(const std::string& tag);
    // maxStar := 5, 3 without an upper garment, 2 without a middle one, at most 4 without a lower one.
    void MaxStarinRate();
    // At most 4 stars for more than four colours.
    void MaxStarWithcolor(const std::set<int>& spis);
    // One category test of one copy: sets the doll's flag and lists the copy once.
    void ProcessSlotLook(const EquippableItem& itemCloth, bool itemclothFlag, bool& flagCloth, bool& wasAdded,
                         std::vector<std::string>& Cloth);
    // The names, each followed by "/".
    [[nodiscard]] static std::string CreateStringItems(const std::vector<std::string>& strL);

    // Receives the couple being dressed and the engine's screens (joined when it starts).
    void Construct(services::ScreenHub& screens, DressUpContext& context) {
        _screens = &screens;
        _context = &context;
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    services::ScreenHub* _screens = nullptr;
    DressUpContext* _context = nullptr;
};

class CheckDiadem : public engine::Component {
    BV_COMPONENT(CheckDiadem, engine::Component)
public:
    std::vector<std::shared_ptr<engine::Sprite>> iconsDiadem; // one per crown count
    engine::Ref<engine::Image> i_diadem;
    std::vector<engine::Ref<engine::Image>> diadems; // used by the jury show

    // Shows iconsDiadem[crowns]; once the crowns pass the last sprite, the last one.
    void Start() override;
};

} // namespace game
