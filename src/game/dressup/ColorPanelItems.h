#pragma once
// ColorPanelItems: the variant panel of the dress-up screen. For a worn item with variants
// (haveChangedIcons: each child object of the copy is one variant, eye irises say) it shows one
// button per variant and activates the chosen one; the choice is stored at once per copy name and
// couple. Buttons are pooled: made as needed from `btnStubItem`, hidden, never destroyed.
//
// Single instance: a second one destroys its own object when it is set up.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "game/items/EquippableItem.h"

#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace services {
class ScreenHub;
}

namespace game {

class DressUpContext;
class RestoringDollState;

class ColorPanelItems : public engine::Component {
    BV_COMPONENT(ColorPanelItems, engine::Component)
public:
    // The engine's variant panel, or null.
    [[nodiscard]] static ColorPanelItems* instance();

    engine::Ref<engine::Object> panelItems;            // parent of the variant buttons
    engine::Ref<engine::Object> btnStubItem;           // template of a variant button (a Button with an Image)
    engine::Ref<engine::Object> PanelWindow;           // the panel, shown or hidden as a whole
    std::vector<engine::Ref<engine::Button>> btnItems; // the pool, in creation order
    std::vector<engine::Ref<engine::Object>> eyes;     // variants of the current item, in child order
    int countBtn = 0;                                  // buttons in use for the current item
    std::string parentEyesname;                        // name of the current displayed copy
    int coupleId = 0;

    // Shows the panel for a displayed copy with variants and opens its stored variant; hides it
    // for any other item.
    void PanelChooseEyes(EquippableItem* item);
    // One more button, for the variant object `itemIcon`.
    void CreateNewItemColorButton(engine::Object* itemIcon);
    // A variant button was pressed.
    void OnItemBtnPressed(engine::Button* btnItem);
    // Activates variant `itemIndex` only. An index the item does not have (its variants changed
    // since it was stored) opens the first variant, with an error-log line.
    void OpenEyes(int itemIndex);
    void DeactivateEyes();
    // Activates variant `itemIndex` of `variants` only (the first, with an error-log line naming
    // `owner`, when there is no such variant); what OpenEyes does, without the panel.
    static void ShowOnlyVariant(const std::vector<engine::Object*>& variants, int itemIndex, const std::string& owner);
    // Opens the variant stored for a displayed copy with variants in couple `coupleId`, without
    // the panel; nothing for an item without variants.
    static void OpenStoredVariant(EquippableItem& copy, int coupleId, const RestoringDollState& store);
    // Hides every button and forgets the current item's variants.
    void clear();
    void ShowPanel(bool flag);

    // Receives the couple being dressed and the outfit store, and joins the engine's screens.
    void Construct(services::ScreenHub& screens, DressUpContext& context, RestoringDollState& store);

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<engine::Subscription> _variantPresses; // one per pooled button
    services::ScreenHub* _screens = nullptr;
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
    bool _isInstance = true; // false: another panel joined first
};

} // namespace game
