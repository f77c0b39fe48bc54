#pragma once
// Sprite: a rectangle of a picture (an atlas page or a single file) with a pivot, a pixel density
// and optional 9-slice borders. The texture is made when the sprite is first drawn, so sprites load
// (and alpha tests run) without a renderer.
#include "engine/core/Math.h"
#include "engine/platform/Image.h"
#include "engine/platform/RenderDevice.h"

#include <memory>
#include <string>

namespace engine {

// One picture file shared by the sprites cut from it.
class SpritePage {
public:
    SpritePage(std::string file, std::shared_ptr<Bitmap> pixels) : _file(std::move(file)), _pixels(std::move(pixels)) {}
    [[nodiscard]] const std::string& File() const { return _file; }
    [[nodiscard]] const Bitmap& Pixels() const { return *_pixels; }
    // The texture on `device`, made on first use.
    Texture* TextureFor(IRenderDevice& device);

private:
    std::string _file;
    std::shared_ptr<Bitmap> _pixels;
    std::shared_ptr<Texture> _texture;
    IRenderDevice* _device = nullptr;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<SpritePage> page;
    RectI rect; // pixels in the page
    Vec2 pivot; // pixels from the sprite's top-left
    float pixelsPerUnit = 100;
    int border[4] = {0, 0, 0, 0}; // left, top, right, bottom (9-slice), pixels

    [[nodiscard]] int Width() const { return rect.w; }
    [[nodiscard]] int Height() const { return rect.h; }
    [[nodiscard]] bool HasBorder() const { return border[0] || border[1] || border[2] || border[3]; }
    // Size in world units.
    [[nodiscard]] Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    // Alpha (0..255) at sprite pixel (x, y), top-left origin; 0 outside.
    [[nodiscard]] uint8_t AlphaAt(int x, int y) const;

    // A sprite made from one picture, pivot in the centre (for pictures loaded at run time).
    static std::shared_ptr<Sprite> FromImage(std::string name, std::shared_ptr<Bitmap> image,
                                             float pixelsPerUnit = 100);
};

} // namespace engine
