/*
 * Takes a picture from its loader to pixels to a texture, and back again when idle. Prefetch
 * decodes on a worker, LoadPixels collects that result or decodes on the spot, and TextureFor
 * uploads it. A page with a loader then drops its pixels, keeping the alpha if a test has asked
 * for it. ReleaseTextureIfIdle undoes this for pages not wanted lately, and the next use decodes
 * afresh.
 */
#include "engine/assets/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
// 1 MiB, exactly a 512 x 512 picture at four bytes a pixel; smaller pictures don't trigger the
// trim.
constexpr size_t kTrimBytes = 1u << 20;
} // namespace

void SpritePage::Prefetch() {
    if (!_load || _failed) return;
    _lastDrawn = Time::UnscaledTime(); // wanted now: not idle yet
    if (_pixels || _texture || _pending.valid()) return;
    // The worker gets its own copy of the loader and fills its own Decoded, so it touches no
    // member of the page.
    _pending = std::async(std::launch::async, [load = _load] {
        Decoded d;
        d.pixels = std::make_shared<Bitmap>();
        d.ok = load(*d.pixels, d.error) && !d.pixels->Empty();
        return d;
    });
}

bool SpritePage::Decoding() const {
    return _pending.valid() && _pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool SpritePage::LoadPixels() {
    if (_pixels) return true;
    if (!_load || _failed) return false;
    auto pixels = std::make_shared<Bitmap>();
    std::string error;
    bool ok = false;
    if (_pending.valid()) {
        // Waits if the worker is still busy. get() also leaves _pending invalid, so a result is
        // collected only once.
        Decoded d = _pending.get();
        pixels = std::move(d.pixels);
        error = std::move(d.error);
        ok = d.ok;
    } else {
        ok = _load(*pixels, error) && !pixels->Empty();
    }
    if (!ok) {
        _failed = true; // said once; the sprites stay blank
        Log::Error("Picture '" + _file + "' can't be loaded" + (error.empty() ? "" : ": " + error));
        return false;
    }
    _pixels = std::move(pixels);
    _width = _pixels->width;
    _height = _pixels->height;
    return true;
}

Texture* SpritePage::TextureFor(IRenderDevice& device) {
    _lastDrawn = Time::UnscaledTime();
    if (_texture && _device == &device) return _texture.get();
    if (!LoadPixels()) return nullptr;
    _texture = device.CreateTexture(*_pixels);
    _device = &device;
    // The texture holds the picture now; a page that is alpha-tested keeps the alpha.
    if (_texture && _load) {
        const size_t freed = _pixels->rgba.size();
        if (_alphaTested)
            KeepAlphaOnly();
        else
            _pixels.reset();
#if defined(__GLIBC__)
        // A picture of megabytes otherwise stays in the C heap as free memory.
        if (freed >= kTrimBytes) malloc_trim(0);
#endif
    }
    return _texture.get();
}

bool SpritePage::UploadIfDecoded(IRenderDevice& device) {
    if (_texture && _device == &device) return false;
    if (!_pixels && (!_pending.valid() || Decoding())) return false;
    return TextureFor(device) != nullptr;
}

void SpritePage::KeepAlphaOnly() {
    const std::vector<uint8_t>& rgba = _pixels->rgba;
    std::vector<uint8_t> alpha(rgba.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    _opaque = std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; });
    if (_opaque) alpha.clear();
    _alpha = std::move(alpha);
    _hasAlpha = true;
    _pixels.reset();
}

bool SpritePage::ReleaseTextureIfIdle(double before) {
    // Without a loader the picture could not be decoded again. With before = 70, a page wanted at
    // 70 stays and one at 69 may go.
    if (!_load || _lastDrawn >= before) return false;
    // Prefetched for something never shown.
    if (!_texture && _pending.valid() && _pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // Only a finished prefetch is dropped: letting go of a running std::async future would
        // block until its task ended.
        _pending = {};
        return true;
    }
    if (!_texture && _pixels && !_alphaTested) {
        _pixels.reset();
        return true;
    }
    if (!_texture) return false;
    _texture.reset();
    _device = nullptr;
    _alpha = {};
    _hasAlpha = false;
    return true;
}

uint8_t SpritePage::AlphaAt(int x, int y) {
    // Set before anything loads, so that a later upload keeps the alpha.
    _alphaTested = true;
    if (!_pixels && !_hasAlpha && !LoadPixels()) return 0;
    // Once drawn, alpha tests keep a quarter of the picture at most (none when it is opaque).
    if (_pixels && _texture && _load) KeepAlphaOnly();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    if (_pixels) return _pixels->Alpha(x, y);
    if (_opaque) return 255;
    // Rows follow one another: on a page 64 wide, (3, 2) is entry 2 * 64 + 3 = 131.
    return _alpha[static_cast<size_t>(y) * _width + x];
}

uint8_t Sprite::AlphaAt(int x, int y) const {
    // Tested against the sprite's own rectangle first, so that neighbours on the same page don't
    // answer.
    if (!page || x < 0 || y < 0 || x >= rect.w || y >= rect.h) return 0;
    return page->AlphaAt(rect.x + x, rect.y + y);
}

std::shared_ptr<Sprite> Sprite::FromImage(std::string name, std::shared_ptr<Bitmap> image, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->rect = {0, 0, image->width, image->height};
    s->pivot = {image->width / 2.f, image->height / 2.f};
    s->pixelsPerUnit = pixelsPerUnit;
    // The moves come last because name and image are read above; image must not be null.
    s->page = std::make_shared<SpritePage>(std::move(name), std::move(image));
    return s;
}

} // namespace engine
