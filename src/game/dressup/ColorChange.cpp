/*
 * Tints the displayed item last handed to it by hue and keeps its colour code in step.
 * ChooseColoredGroup picks the sprite, shows the button and lets LoadColor put the stored hue on
 * the slider; Update then polls the slider, tints the sprite, sets the code and writes the hue to
 * the store. Stored hues are keyed by the renderer's object name and coupleId, so the couple must
 * be read from the context before a hue is loaded. startValue holds the last hue applied and keeps
 * Update idle while the slider rests.
 */
#include "game/dressup/ColorChange.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/Container.h"

namespace game {

using namespace engine;

BV_REFLECT(ColorChange) {
    t.Field("m_SliderHue", &ColorChange::m_SliderHue);
    t.Field("panel_sliders", &ColorChange::panel_sliders);
    t.Field("ButtonPanel_sliders", &ColorChange::ButtonPanel_sliders);
    t.Handler("ShowButton", &ColorChange::ShowButton);
    t.Handler("HideColor", &ColorChange::HideColor);
}

ColorChange::ColorChange()
    : diaps{{0, 0.054f, 0},     {0.055f, 0.12f, 9},  {0.121f, 0.177f, 13}, {0.178f, 0.44f, 3},
            {0.441f, 0.73f, 2}, {0.731f, 0.76f, 11}, {0.761f, 0.93f, 8},   {0.931f, 1, 4}} {}

void ColorChange::Awake() { services::InjectSelf(*this); }

// A null item, or one without a usable renderer, leaves m_Renderer empty, which is enough to make
// Update do nothing. The slider gets its final value last, from LoadColor.
void ColorChange::ChooseColoredGroup(EquippableItem* coloredItem) {
    if (_context) coupleId = _context->current_couple_id;
    m_Renderer = coloredItem ? GerSpriteRenderer(coloredItem) : nullptr;
    if (!m_Renderer) return;
    ShowButton();
    if (Slider* slider = m_SliderHue.Get()) slider->SetValue(0);
    item = coloredItem;
    Log::Editor("colorNumber " + std::to_string(coloredItem->colorNumber));
    // Band 0 takes the copy's present code, so that sliding back to the start of the scale in
    // Update can return it.
    diaps[0] = {0, 0.054f, coloredItem->colorNumber};
    LoadColor();
}

SpriteRenderer* ColorChange::ColoredRendererOf(EquippableItem& displayedItem) {
    Object* o = displayedItem.GetObject();
    if (displayedItem.colorized) return o->GetComponent<SpriteRenderer>();
    if (displayedItem.colorizedChild)
        return o->ChildCount() > 0 ? o->Child(0)->GetComponent<SpriteRenderer>() : nullptr;
    return nullptr;
}

SpriteRenderer* ColorChange::GerSpriteRenderer(EquippableItem* displayedItem) {
    if (displayedItem->colorized || displayedItem->colorizedChild) return ColoredRendererOf(*displayedItem);
    HideColor();
    return nullptr;
}

float ColorChange::ApplyStoredColor(SpriteRenderer& renderer, int coupleId, const RestoringDollState& store) {
    const std::string& name = renderer.GetObject()->Name();
    const float h = store.GetItemColorCount(name, coupleId);
    Log::Editor(name + " have color count is " + Log::Number(h));
    // A stored 0 leaves the sprite's colour as it is; the value is returned either way, because
    // LoadColor puts it on the slider.
    if (h > 0.1f) renderer.color = Color::HSVToRGB(h, 1, 1);
    return h;
}

void ColorChange::LoadColor() {
    SpriteRenderer* renderer = m_Renderer.Get();
    if (!renderer || !_store) return;
    const float h = ApplyStoredColor(*renderer, coupleId, *_store);
    if (Slider* slider = m_SliderHue.Get()) slider->SetValue(h);
}

void ColorChange::NewItemColorCode(float Hue) {
    EquippableItem* target = item.Get();
    if (!target) return;
    for (const auto& d : diaps)
        if (d.InDiap(Hue)) {
            target->colorNumber = d.Code();
            return;
        }
}

void ColorChange::ShowButton() {
    if (Object* button = ButtonPanel_sliders.Get()) button->SetActive(true);
}

void ColorChange::HideColor() {
    if (Object* panel = panel_sliders.Get()) panel->SetActive(false);
    if (Object* button = ButtonPanel_sliders.Get()) {
        if (auto* toggle = button->GetComponent<Toggle>()) toggle->SetIsOn(false);
        button->SetActive(false);
    }
}

void ColorChange::Update() {
    const Slider* slider = m_SliderHue.Get();
    if (!slider) return;
    m_Hue = slider->Value();
    m_Saturation = 1;
    m_Value = 1.5f;
    SpriteRenderer* renderer = m_Renderer.Get();
    if (!renderer || m_Hue == startValue) return;
    const float hue = m_Hue;
    // A hue the child picked (not the stored one the control opened with) is an undo step; one
    // drag of the slider is one step.
    if (_store && _store->GetItemColorCount(renderer->GetObject()->Name(), coupleId) != hue)
        if (GameDressUp* screen = GameDressUp::Instance())
            screen->BeforeLookChange("hue " + renderer->GetObject()->Name());
    Log::Info("Hue = " + Log::Number(hue));
    if (hue <= 0.05f) {
        // White multiplies to no change, so the sprite shows its own colours again.
        renderer->color = Color::White();
        if (EquippableItem* target = item.Get()) target->colorNumber = diaps[0].Code();
    } else {
        // Brightness rises with the hue: hue 0.5 gives 1.5 - (0.8 - 0.5) = 1.2, and its band,
        // 0.441 to 0.73, sets code 2.
        renderer->color = Color::HSVToRGB(hue, m_Saturation, m_Value - (0.8f - hue));
        NewItemColorCode(hue);
    }
    startValue = hue;
    // Saved only after the comparison above: storing first would make both hues equal, and no undo
    // step would be taken.
    if (_store) _store->SaveItemColorCount(renderer->GetObject()->Name(), hue, coupleId);
}

} // namespace game
