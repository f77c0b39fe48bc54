#pragma once
// Base of drawn UI elements: a colour and whether it catches pointer hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Renderer;
class RectTransform;

class Graphic : public Component {
    BV_COMPONENT(Graphic, Component)
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by controls (pressed, disabled looks); multiplies `color` when drawn. Not authored.
    Color stateTint{1, 1, 1, 1};

    [[nodiscard]] RectTransform* Rect() const;
    // Draws into `pixelRect` (screen pixels, top-left origin) with the inherited alpha.
    virtual void Draw(Renderer& renderer, RectF pixelRect, float alpha) {}
};

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class Sprite;

class Image : public Graphic {
    BV_COMPONENT(Image, Graphic)
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    float fillAmount = 1;
    bool preserveAspect = false;

    void Draw(Renderer& renderer, RectF pixelRect, float alpha) override;
    // Sets the rectangle's size to the sprite's pixel size (canvas units at reference scale).
    void SetNativeSize();
};

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    BV_COMPONENT(Text, Graphic)
public:
    std::string text;
    std::string font = "DejaVuSans.ttf";
    int fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // Shrinks the font (down to minSize) until the text fits its rectangle.
    bool bestFit = false;
    int minSize = 10;
    float lineSpacing = 1;
    Color outlineColor{0, 0, 0, 0};
    int outlineWidth = 0;

    void Draw(Renderer& renderer, RectF pixelRect, float alpha) override;
    // Font size in canvas units that best fit chooses for the current rectangle (fontSize otherwise).
    [[nodiscard]] int FittedFontSize(Renderer& renderer) const;
};

} // namespace engine
