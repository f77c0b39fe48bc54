#pragma once
// The dress-up screen as the items layer sees it, one per engine (the application container holds
// it). The screen controller owns what is here: it sets the couple being dressed (9 at each creation
// of the screen until a couple is chosen). The screen's own controllers (colour control, variant
// panel, outfit checks) live in the library above this one and answer a doll's equip steps through
// `screen`, which the composition fills with that library's IDollScreen; with none, a doll keeps only
// its own slot table, copies and the outfit store.
namespace game {

class Doll;
class EquippableItem;

class IDollScreen {
public:
    virtual ~IDollScreen() = default;
    // Hides the variant buttons and forgets the current item's variants.
    virtual void ClearVariants() = 0;
    // Makes `copy` the target of the doll's colour control (or hides the control).
    virtual void ChooseColoredGroup(Doll& doll, EquippableItem& copy) = 0;
    // Shows the variant panel for `copy` and opens its stored variant (or hides the panel).
    virtual void PanelChooseEyes(EquippableItem& copy) = 0;
    // Re-runs the outfit check of the girl, then of the boy.
    virtual void CheckOutfits() = 0;
};

class DressUpContext {
public:
    static constexpr int kNoCouple = 9;

    // Id of the couple being dressed.
    int current_couple_id = kNoCouple;
    IDollScreen* screen = nullptr;
};

} // namespace game
