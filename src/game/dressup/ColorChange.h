#pragma once
// ColorChange: the colour control of the dress-up screen. It recolours one sprite of the item last
// worn (or found worn while the grid redraws) from a hue slider, and puts the item in one of eight
// colour bands whose code (`colorNumber`) the outfit checks count. The hue is stored at once per
// sprite object name and couple.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/items/EquippableItem.h"

#include <vector>

namespace engine {
class Slider;
class SpriteRenderer;
} // namespace engine

namespace game {

class DressUpContext;
class RestoringDollState;

class ColorChange : public engine::Component {
    BV_COMPONENT(ColorChange, engine::Component)
public:
    // A band of hues, begin <= hue < end, and its colour code.
    struct ColorDiap {
        float begin = 0;
        float end = 0;
        int code = 0;
        [[nodiscard]] bool InDiap(float count) const { return begin <= count && count < end; }
        [[nodiscard]] int Code() const { return code; }
    };

    ColorChange();

    float m_Hue = 0;        // the slider's value, read each frame
    float m_Saturation = 0; // 1 each frame
    float m_Value = 0;      // 1.5 each frame
    engine::Ref<engine::Slider> m_SliderHue;
    engine::Ref<engine::SpriteRenderer> m_Renderer;  // the sprite being recoloured
    engine::Ref<engine::Object> panel_sliders;       // the panel holding the slider
    engine::Ref<engine::Object> ButtonPanel_sliders; // the colour button (a toggle opening the panel)
    float startValue = 1;                            // last hue applied
    engine::Ref<EquippableItem> item;                // the displayed copy being recoloured
    int coupleId = 0;
    // Band 0 (no tint) gives the item back its own code; the small gaps between bands and the
    // value 1 belong to no band.
    std::vector<ColorDiap> diaps;

    // Makes a displayed copy the target and applies its stored colour; hides the control for an
    // item that cannot be recoloured.
    void ChooseColoredGroup(EquippableItem* coloredItem);
    // The copy's own renderer if `colorized`, else its first child's if `colorizedChild`, else none
    // (and the control is hidden).
    engine::SpriteRenderer* GerSpriteRenderer(EquippableItem* displayedItem);
    // Applies the stored hue of the target.
    void LoadColor();
    // The sprite through which a displayed copy is recoloured (as GerSpriteRenderer picks it), or
    // null; touches no control.
    [[nodiscard]] static engine::SpriteRenderer* ColoredRendererOf(EquippableItem& displayedItem);
    // Tints `renderer` with the hue stored for it in couple `coupleId` (none below 0.1); returns
    // the stored hue.
    static float ApplyStoredColor(engine::SpriteRenderer& renderer, int coupleId, const RestoringDollState& store);
    // The target's `colorNumber` := the code of the first band holding `Hue` (kept if none does).
    void NewItemColorCode(float Hue);
    // Button handler: shows the colour button.
    void ShowButton();
    // Hides the slider panel, switches the colour button's toggle off and hides the button.
    void HideColor();

    // Receives the couple being dressed and the outfit store.
    void Construct(DressUpContext& context, RestoringDollState& store) {
        _context = &context;
        _store = &store;
    }

    void Awake() override;
    // Follows the slider while the controller is active.
    void Update() override;

private:
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
};

} // namespace game
