#pragma once
// Sprite: a rectangle of a picture (an atlas page or a single file) with a pivot, a pixel density
// and optional 9-slice borders. The texture is made when the sprite is first drawn, so sprites load
// (and alpha tests run) without a renderer.
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/platform/Image.h"
#include "engine/platform/RenderDevice.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One picture file shared by the sprites cut from it.
//
// A page with a loader decodes its picture only when it is first drawn or alpha-tested (a list's
// atlases load when the list is first shown) and frees the pixels once its texture holds them. An
// alpha test keeps one alpha byte a pixel (decoding again if need be); a texture not drawn for a
// while goes with that alpha and both come back when needed.
class SpritePage {
public:
    // Fills the picture; false with `error` set when it can't.
    using Loader = std::function<bool(Bitmap& out, std::string& error)>;
    SpritePage(std::string file, Loader load) : _file(std::move(file)), _load(std::move(load)) {}
    // A picture made at run time: its pixels are kept.
    SpritePage(std::string file, std::shared_ptr<Bitmap> pixels)
        : _file(std::move(file)), _pixels(std::move(pixels)), _width(_pixels->width), _height(_pixels->height) {}
    [[nodiscard]] const std::string& File() const { return _file; }
    // The texture on `device`, made on first use; null when the picture can't be loaded.
    Texture* TextureFor(IRenderDevice& device);
    // Starts decoding the picture on a worker, to be ready when it is first drawn (a scene being
    // built asks for the pictures it will show). When it is decoded or drawn already, it only
    // counts as wanted now (not idle).
    void Prefetch();
    // Counts as wanted now (not idle), without decoding anything.
    void MarkWanted() { _lastDrawn = Time::UnscaledTime(); }
    // Makes the texture on `device` when the prefetched picture is decoded and not uploaded yet;
    // true when it did (a scene behind the loader spreads its uploads over the loader's frames).
    bool UploadIfDecoded(IRenderDevice& device);
    // Alpha (0..255) at page pixel (x, y); 0 outside or when the picture can't be loaded.
    [[nodiscard]] uint8_t AlphaAt(int x, int y);
    // The decoded pixels are held now (freed once uploaded when the page has a loader).
    [[nodiscard]] bool HoldsPixels() const { return _pixels != nullptr; }
    [[nodiscard]] bool HoldsTexture() const { return _texture != nullptr; }
    // A prefetch is still decoding on its worker (drawing it now would wait for it).
    [[nodiscard]] bool Decoding() const;
    // Frees the texture (or the prefetched pixels) of a page with a loader that has not been drawn
    // since `before` (seconds of unscaled time); it is decoded again when next drawn. True when it
    // went.
    bool ReleaseTextureIfIdle(double before);

private:
    bool LoadPixels();
    void KeepAlphaOnly();
    struct Decoded {
        std::shared_ptr<Bitmap> pixels;
        std::string error;
        bool ok = false;
    };
    std::future<Decoded> _pending; // a prefetch on its way
    std::string _file;
    Loader _load;
    std::shared_ptr<Bitmap> _pixels;
    std::vector<uint8_t> _alpha; // once the pixels went, unless every pixel is opaque
    bool _opaque = false;
    bool _hasAlpha = false;    // _alpha (or _opaque) answers alpha tests
    bool _alphaTested = false; // keep the alpha when the pixels go
    int _width = 0, _height = 0;
    double _lastDrawn = 0; // unscaled time
    bool _failed = false;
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
