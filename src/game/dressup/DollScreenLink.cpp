// Wires the dolls of the items library to this library's screen controllers: linking the dress-up
// library is what makes a doll's equip steps reach the colour control, the variant panel and the
// outfit checks.
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/items/Doll.h"
#include "game/items/DressUpContext.h"

namespace game {

namespace {

class DollScreenLink final : public IDollScreen {
public:
    void ClearVariants() override {
        if (ColorPanelItems* panel = ColorPanelItems::instance.Get()) panel->clear();
    }
    void ChooseColoredGroup(Doll& doll, EquippableItem& copy) override {
        engine::Component* c = doll.colorChange.Get();
        if (c && c->Type().IsA(ColorChange::StaticType())) static_cast<ColorChange*>(c)->ChooseColoredGroup(&copy);
    }
    void PanelChooseEyes(EquippableItem& copy) override {
        if (ColorPanelItems* panel = ColorPanelItems::instance.Get()) panel->PanelChooseEyes(&copy);
    }
    void CheckOutfits() override {
        if (CheckItemComplect* check = CheckItemComplect::instance.Get()) {
            check->Check("PlayerGirl");
            check->Check("PlayerMan");
        }
    }
};

DollScreenLink g_link;
[[maybe_unused]] const bool g_linked = [] {
    DressUpContext::Inst().screen = &g_link;
    return true;
}();

} // namespace

} // namespace game
