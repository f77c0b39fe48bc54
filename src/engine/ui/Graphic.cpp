/*
 * Draws pictures and text into the pixel rectangle the caller passes in, and registers their
 * fields for data. Both Draw methods mix the authored colour with the tint set by controls and the
 * inherited alpha. An image then trims or fills its rectangle and goes through the renderer, while
 * text is laid out by the renderer's text cache and drawn line by line. The root canvas's scale
 * turns canvas units into pixels for fonts, outlines and sliced sprites.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

BV_REFLECT(Graphic) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

BV_REFLECT(Image) {
    t.Field("sprite", &Image::sprite, CanBeNull);
    t.Field("imageType", &Image::type); // "type" names the component in data
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount, CanBeZero);
    t.Field("preserveAspect", &Image::preserveAspect);
}

BV_REFLECT(Text) {
    t.Field("text", &Text::text, CanBeEmpty);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("bold", &Text::bold);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("bestFit", &Text::bestFit);
    t.Field("minSize", &Text::minSize);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("outlineColor", &Text::outlineColor);
    t.Field("outlineWidth", &Text::outlineWidth);
}

RectTransform* Graphic::Rect() const { return GetObject()->GetComponent<RectTransform>(); }

namespace {
// Pixels per canvas unit, taken from the root canvas even when the graphic sits in a nested one.
// It is 1 without a rectangle or a canvas, so sizes then count as pixels.
float CanvasScaleOf(const Graphic& g) {
    auto* rt = g.Rect();
    Canvas* c = rt ? rt->GetCanvas() : nullptr;
    return c ? c->RootCanvas()->ScaleFactor() : 1.f;
}
} // namespace

void Image::Draw(Renderer& renderer, RectF r, float alpha) {
    Color tint = color * stateTint;
    tint.a *= alpha;
    if (tint.a <= 0.001f) return;
    // Without a sprite the whole rectangle is filled with the tint; image type and fill amount
    // play no part.
    if (!sprite) {
        if (IRenderDevice* d = renderer.Device()) d->FillRect(r, tint);
        return;
    }
    // Shrinks the longer side and centres the result. A 200x100 sprite in a 300x100 rectangle has
    // aspect 2 against 3, so the width becomes 200 and x moves in by 50. The checks for a positive
    // sprite size keep the divisions defined.
    if (preserveAspect && type != ImageType::Sliced && sprite->rect.w > 0 && sprite->rect.h > 0) {
        const float aspect = static_cast<float>(sprite->rect.w) / sprite->rect.h;
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) / 2;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) / 2;
            r.h = h;
        }
    }
    if (type == ImageType::Filled) {
        const float amount = Clamp01(fillAmount);
        if (amount <= 0) return;
        // Work on a copy: the sprite is held by shared pointer, and trimming its own rect would
        // change it for every other user.
        Sprite part = *sprite;
        RectF dst = r;
        if (fillMethod == FillMethod::Vertical) {
            // Source and target are cut by the same fraction, so the picture is revealed and not
            // squashed. At 0.25 a 64 pixel high sprite gives 16 source rows and a quarter of the
            // target height.
            const int h = static_cast<int>(std::lround(sprite->rect.h * amount));
            dst.h = r.h * amount;
            part.rect.h = h;
            if (fillOrigin == 0) { // from the bottom: keep the lower part
                // Rows count down from the top, so the lower part starts at the full height less
                // h: 64 - 16 = row 48. The target moves down to match.
                part.rect.y = sprite->rect.y + sprite->rect.h - h;
                dst.y = r.y + r.h - dst.h;
            }
        } else {
            // Horizontal, and radial fills drawn as a horizontal sweep.
            const int w = static_cast<int>(std::lround(sprite->rect.w * amount));
            dst.w = r.w * amount;
            part.rect.w = w;
            if (fillOrigin == 1) {
                part.rect.x = sprite->rect.x + sprite->rect.w - w;
                dst.x = r.x + r.w - dst.w;
            }
        }
        // A small amount can round to no source pixels (10 wide at 0.04 gives 0); nothing is drawn
        // then.
        if (part.rect.w > 0 && part.rect.h > 0) renderer.DrawSpriteRect(part, dst, tint, false);
        return;
    }
    renderer.DrawSpriteRect(*sprite, r, tint, type == ImageType::Sliced, CanvasScaleOf(*this));
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // sizeDelta is the full size only while the anchors coincide; with stretched anchors it is
    // added to the span between them.
    if (auto* rt = Rect()) rt->sizeDelta = {static_cast<float>(sprite->rect.w), static_cast<float>(sprite->rect.h)};
}

// Measures at the pixel size Draw will use, but against the rectangle's own size times the canvas
// scale, so it can be called without drawing.
int Text::FittedFontSize(Renderer& renderer) const {
    if (!bestFit) return fontSize;
    auto* rt = Rect();
    if (!rt) return fontSize;
    const Vec2 size = rt->Size();
    const float k = CanvasScaleOf(*this);
    // A width of 0 stands for no wrapping, here and in the Layout call of Draw.
    const int maxW = wrap ? static_cast<int>(size.x * k) : 0;
    // Largest size that fits, found by halving.
    int lo = std::max(1, minSize), hi = std::max(lo, fontSize);
    auto fits = [&](int s) {
        const Vec2i m =
            renderer.Texts().Measure(font, std::max(1, static_cast<int>(std::lround(s * k))), bold, text, maxW);
        // Half a pixel of slack keeps rounding from rejecting a text that just fits.
        return m.x <= size.x * k + 0.5f && m.y * lineSpacing <= size.y * k + 0.5f;
    };
    // Trying the full size first settles text that needs no shrinking with one measurement.
    if (fits(hi)) return hi;
    while (lo < hi) {
        // Rounds up so that the range always shrinks: with lo 10 and hi 11, mid is 11, whereas
        // rounding down would give 10 and repeat forever once it fits.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // When no size fits, this is still the minimum size, and the text runs over its rectangle.
    return lo;
}

void Text::Draw(Renderer& renderer, RectF r, float alpha) {
    if (text.empty()) return;
    IRenderDevice* device = renderer.Device();
    if (!device) return;
    const float k = CanvasScaleOf(*this);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(FittedFontSize(renderer) * k)));
    const TextBlock* block = renderer.Texts().Layout(font, pixelSize, bold, text, wrap ? static_cast<int>(r.w) : 0);
    if (!block) return;
    const float lineH = block->lineHeight * lineSpacing;
    const float blockH = lineH * block->lines.size();
    const int a = static_cast<int>(alignment);
    // The anchors are numbered row by row, three to a row: MiddleRight is 5, giving row 1 and
    // column 2.
    const int row = a / 3, col = a % 3;
    // A block taller than the rectangle is not clipped here: top-aligned text spills downwards,
    // centred text both ways, bottom-aligned text upwards.
    float y = row == 0 ? r.y : (row == 1 ? r.y + (r.h - blockH) / 2 : r.y + r.h - blockH);
    Color tint = color * stateTint;
    tint.a *= alpha;
    Color outline = outlineColor;
    outline.a *= alpha;
    for (const auto& line : block->lines) {
        // A line without a texture draws nothing but still moves y on, so the lines after it keep
        // their places.
        if (line.texture) {
            const float w = static_cast<float>(line.size.x);
            const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w);
            const RectI src{0, 0, line.size.x, line.size.y};
            if (outlineWidth > 0 && outline.a > 0) {
                const float o = outlineWidth * k;
                // The outline is eight copies of the line shifted around it, drawn before the text
                // so that the text covers their middle.
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (dx || dy)
                            device->DrawTexture(
                                *line.texture, src,
                                {std::round(x + dx * o), std::round(y + dy * o), w, static_cast<float>(line.size.y)}, 0,
                                {}, outline);
            }
            device->DrawTexture(*line.texture, src, {std::round(x), std::round(y), w, static_cast<float>(line.size.y)},
                                0, {}, tint);
        }
        y += lineH;
    }
}

} // namespace engine
