/*
 * Offers the variants of one worn item as a row of buttons and keeps the chosen one active and
 * stored. PanelChooseEyes resets the row, adds a button for each child of the copy and opens the
 * stored variant; a press goes through OnItemBtnPressed, which opens the variant and saves its
 * index. Buttons and variants are matched by position alone, so btnItems, eyes and countBtn must
 * advance together. OpenStoredVariant reaches the same ShowOnlyVariant without touching the
 * panel's state.
 */
#include "game/dressup/ColorPanelItems.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/DressUpContext.h"
#include "game/items/IconIrises.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/ScreenHub.h"

#include <algorithm>

namespace game {

using namespace engine;

BV_REFLECT(ColorPanelItems) {
    t.Field("panelItems", &ColorPanelItems::panelItems);
    t.Field("btnStubItem", &ColorPanelItems::btnStubItem);
    t.Field("PanelWindow", &ColorPanelItems::PanelWindow);
    t.Field("btnItems", &ColorPanelItems::btnItems, RuntimeOnly);
    t.Field("eyes", &ColorPanelItems::eyes, RuntimeOnly);
    t.Handler("OnItemBtnPressed", &ColorPanelItems::OnItemBtnPressed);
    t.Handler("ShowPanel", &ColorPanelItems::ShowPanel);
}

namespace {
// The picture changes only if the button has an Image and the variant has an IconIrises.
void ShowVariantSprite(Button& button, const Object& variant) {
    auto* image = button.GetObject()->GetComponent<Image>();
    auto* irises = variant.GetComponent<IconIrises>();
    if (!irises) Log::Error("Variant '" + variant.Path() + "' has no IconIrises: its button keeps its picture");
    if (image && irises) image->sprite = irises->colorSprite;
}
} // namespace

ColorPanelItems* ColorPanelItems::instance() { return services::CurrentScreen<ColorPanelItems>(); }

void ColorPanelItems::Construct(services::ScreenHub& screens, DressUpContext& context, RestoringDollState& store) {
    _screens = &screens;
    _context = &context;
    _store = &store;
    _isInstance = screens.Join(*this);
}

void ColorPanelItems::Awake() {
    // Injection comes first: Construct sets _isInstance from the hub's answer, and the default
    // true would let a second panel live on.
    services::InjectSelf(*this);
    if (!_isInstance) Destroy(GetObject());
}

void ColorPanelItems::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

void ColorPanelItems::PanelChooseEyes(EquippableItem* item) {
    if (!item) return;
    if (_context) coupleId = _context->current_couple_id;
    Object* copy = item->GetObject();
    parentEyesname = copy->Name();
    // The previous item's buttons and variants must go before new ones are added, since positions
    // count from zero for each item.
    clear();
    if (!item->haveChangedIcons) {
        ShowPanel(false);
        return;
    }
    ShowPanel(true);
    std::vector<Object*> variants;
    for (const auto& child : copy->Children()) variants.push_back(child.get());
    for (Object* v : variants) CreateNewItemColorButton(v);
    OpenEyes(_store ? _store->LoadEyeespuple(parentEyesname, coupleId) : 0);
}

void ColorPanelItems::CreateNewItemColorButton(Object* itemIcon) {
    if (!itemIcon) return;
    eyes.emplace_back(itemIcon);
    // Pooled buttons are used up first: with three in the pool and five variants, countBtn 0 to 2
    // reuse buttons, and 3 and 4 clone the template.
    if (countBtn < static_cast<int>(btnItems.size()) && btnItems[static_cast<size_t>(countBtn)]) {
        Button& button = *btnItems[static_cast<size_t>(countBtn)];
        ShowVariantSprite(button, *itemIcon);
        button.GetObject()->SetActive(true);
        // Moving each button to the end in turn puts the row in variant order.
        button.GetObject()->SetAsLastSibling();
    } else {
        Object* stub = btnStubItem.Get();
        Object* parent = panelItems.Get();
        Button* button = stub ? stub->GetComponent<Button>() : nullptr;
        if (!button || !parent) {
            Log::Error("ColorPanelItems: no variant button template (btnStubItem with a Button) or no panelItems");
            return;
        }
        Object* clone = Instantiate(*stub, parent, false);
        auto* made = clone->GetComponent<Button>();
        const Ref<Button> pressed(made);
        const Ref<ColorPanelItems> panel(this);
        // The listener outlives this call, so it holds references and checks both before use.
        _variantPresses.push_back(made->onClick.AddListener([panel, pressed] {
            if (panel && pressed) panel->OnItemBtnPressed(pressed.Get());
        }));
        // The variant is already in `eyes`, so its index is the size less one: the fourth
        // variant's clone gets the suffix 3.
        clone->SetName(clone->Name() + std::to_string(eyes.size() - 1));
        clone->SetActive(true);
        clone->SetAsLastSibling();
        ShowVariantSprite(*made, *itemIcon);
        btnItems.emplace_back(made);
    }
    ++countBtn;
}

void ColorPanelItems::OnItemBtnPressed(Button* btnItem) {
    const auto it = std::find(btnItems.begin(), btnItems.end(), btnItem);
    if (!btnItem || it == btnItems.end()) return;
    // The button's place in the pool is the index of its variant, since CreateNewItemColorButton
    // fills both lists in step.
    const int i = static_cast<int>(it - btnItems.begin());
    // Pressing the variant already stored takes no undo step. The test must come before the save
    // below, which makes the two equal.
    if (_store && _store->LoadEyeespuple(parentEyesname, coupleId) != i)
        if (GameDressUp* screen = GameDressUp::Instance()) screen->BeforeLookChange();
    OpenEyes(i);
    if (_store) _store->SaveEyesPuple(parentEyesname, coupleId, i);
}

void ColorPanelItems::OpenEyes(int itemIndex) {
    std::vector<Object*> variants;
    variants.reserve(eyes.size());
    // A variant that is gone stays in the list as null, so the others keep their indexes.
    for (const auto& e : eyes) variants.push_back(e.Get());
    ShowOnlyVariant(variants, itemIndex, parentEyesname);
}

void ColorPanelItems::ShowOnlyVariant(const std::vector<Object*>& variants, int itemIndex, const std::string& owner) {
    for (Object* v : variants)
        if (v) v->SetActive(false);
    if (variants.empty()) return;
    // With three variants, both 3 and -1 fall back to index 0.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(variants.size())) {
        Log::Error("Variant " + std::to_string(itemIndex) + " of '" + owner + "' does not exist (it has " +
                   std::to_string(variants.size()) + "); the first one is shown");
        itemIndex = 0;
    }
    if (Object* v = variants[static_cast<size_t>(itemIndex)]) v->SetActive(true);
}

void ColorPanelItems::OpenStoredVariant(EquippableItem& copy, int coupleId, const RestoringDollState& store) {
    if (!copy.haveChangedIcons) return;
    Object* o = copy.GetObject();
    std::vector<Object*> variants;
    for (const auto& child : o->Children()) variants.push_back(child.get());
    ShowOnlyVariant(variants, store.LoadEyeespuple(o->Name(), coupleId), o->Name());
}

void ColorPanelItems::DeactivateEyes() {
    for (const auto& e : eyes)
        if (Object* v = e.Get()) v->SetActive(false);
}

void ColorPanelItems::clear() {
    for (const auto& b : btnItems)
        if (Button* button = b.Get()) button->GetObject()->SetActive(false);
    countBtn = 0;
    // Only the references are dropped; the variant objects keep their active state.
    eyes.clear();
}

void ColorPanelItems::ShowPanel(bool flag) {
    if (Object* panel = PanelWindow.Get()) panel->SetActive(flag);
}

} // namespace game
