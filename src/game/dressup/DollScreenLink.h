#pragma once
// DollScreenLink: a doll's equip steps as the dress-up screen's controllers answer them: the
// variant panel, the doll's colour control and the outfit checks, each the one the engine's
// screens hold at the time. The composition makes it the IDollScreen of the dress-up context.
#include "game/items/DressUpContext.h"

#include <tuple>

namespace services {
class ScreenHub;
}

namespace game {

class DollScreenLink final : public IDollScreen {
public:
    using Dependencies = std::tuple<services::ScreenHub&>;
    explicit DollScreenLink(services::ScreenHub& screens) : _screens(screens) {}

    void ClearVariants() override;
    void ChooseColoredGroup(Doll& doll, EquippableItem& copy) override;
    void PanelChooseEyes(EquippableItem& copy) override;
    void CheckOutfits() override;

private:
    services::ScreenHub& _screens;
};

} // namespace game
