#include "engine/platform/sdl2/SdlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace engine {
namespace {

constexpr const char* kName = "SdlRenderDevice - ";
constexpr size_t kScratchBytes = 256 * 1024;
// Scaled copies smaller than this are stretched as they are drawn; all kept copies stay under
// the byte budget and go when not drawn for that many frames.
constexpr float kMinScaledCopyPixels = 64 * 64;
constexpr size_t kScaledCopyBytes = 48u << 20; // a close-up at 1080x1920 keeps more than 32 MB
constexpr uint64_t kScaledCopyFrames = 120;

void LogSdlError(const char* what) { Log::Error(std::string(kName) + what + ": " + SDL_GetError()); }

// Rounds edges to whole pixels with floor(v + 0.5), which moves a rectangle of whole-pixel width
// without changing that width (lround would turn -0.5..127.5 into 129 pixels).
float SnapEdge(float v) { return std::floor(v + 0.5f); }

SDL_FRect SnapRect(RectF r) {
    const float x0 = SnapEdge(r.x), y0 = SnapEdge(r.y);
    return {x0, y0, SnapEdge(r.x + r.w) - x0, SnapEdge(r.y + r.h) - y0};
}

// Sizes that only miss the source size by float noise are the source size, so the copy stays a
// plain blit on the software renderer.
SDL_FRect SnapDestination(RectF dst, RectI src) {
    SDL_FRect d = SnapRect(dst);
    if (std::fabs(dst.w - static_cast<float>(src.w)) < 0.01f) d.w = static_cast<float>(src.w);
    if (std::fabs(dst.h - static_cast<float>(src.h)) < 0.01f) d.h = static_cast<float>(src.h);
    return d;
}

bool AllOpaque(const Bitmap& image) {
    const uint8_t* p = image.rgba.data();
    const size_t n = image.rgba.size();
    for (size_t i = 3; i < n; i += 4)
        if (p[i] != 255) return false;
    return true;
}

// Targets hold premultiplied colour; the engine reads straight alpha.
void Unpremultiply(Bitmap& image) {
    uint8_t* p = image.rgba.data();
    const size_t n = image.rgba.size();
    for (size_t i = 0; i < n; i += 4) {
        const unsigned a = p[i + 3];
        if (a == 255 || a == 0) continue;
        for (size_t c = 0; c < 3; ++c) {
            const unsigned v = (p[i + c] * 255u + a / 2) / a;
            p[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

bool ValidImage(const Bitmap& image) {
    return !image.Empty() && image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
}

} // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateHeadless(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "headless screen size must be positive, got " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->_headless = true;
    // The software renderer needs a surface to be bound to; the screen itself is a target texture.
    device->_surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!device->_surface) {
        error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(device->_surface);
    if (!renderer) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!device->Init(renderer, error)) return nullptr;
    SDL_Texture* screen = device->MakeScreen(width, height, error);
    if (!screen) return nullptr;
    device->_state->screen = screen;
    device->_screenSize = {width, height};
    SDL_SetRenderTarget(renderer, screen);
    device->Clear(Color::Clear());
    return device;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateForWindow(SDL_Window* window, std::string& error,
                                                                  bool software) {
    if (!window) {
        error = "no window to render into";
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->_window = window;
    const Uint32 attempts[] = {
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE,
        SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE,
    };
    SDL_Renderer* renderer = nullptr;
    for (Uint32 flags : attempts) {
        if (software && !(flags & SDL_RENDERER_SOFTWARE)) continue;
        if ((renderer = SDL_CreateRenderer(window, -1, flags)) != nullptr) break;
    }
    if (!renderer) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    if (!device->Init(renderer, error)) return nullptr;
    device->Clear(Color::Black());
    return device;
}

bool SdlRenderDevice::Init(SDL_Renderer* renderer, std::string& error) {
    _state = std::make_shared<SdlRendererState>();
    _state->renderer = renderer;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        error = std::string("cannot query the renderer: ") + SDL_GetError();
        return false;
    }
    // ARGB8888 is what the software renderer's fast blitters and GL/GLES take as they are;
    // pictures are converted once on upload, never per draw.
    _textureFormat = info.num_texture_formats > 0 ? info.texture_formats[0] : Uint32{SDL_PIXELFORMAT_ARGB8888};
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) _textureFormat = SDL_PIXELFORMAT_ARGB8888;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return true;
}

SDL_Texture* SdlRenderDevice::MakeScreen(int width, int height, std::string& error) {
    SDL_Texture* screen = SDL_CreateTexture(_state->renderer, _textureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!screen)
        error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                " screen: " + SDL_GetError();
    return screen;
}

SdlRenderDevice::~SdlRenderDevice() {
    _scaled.clear();
    if (_state && _state->renderer) {
        // SDL leaks a little when a renderer goes while a texture is its target.
        SDL_SetRenderTarget(_state->renderer, nullptr);
        if (_state->screen) SDL_DestroyTexture(_state->screen);
        // Frees every texture still made by this renderer; their wrappers see the null renderer.
        SDL_DestroyRenderer(_state->renderer);
        _state->renderer = nullptr;
        _state->screen = nullptr;
        _state->target = nullptr;
    }
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Texture* SdlRenderDevice::CurrentSdlTarget() const {
    return _state->target ? _state->target->_texture : _state->screen;
}

void SdlRenderDevice::ApplyTargetAndClip() {
    SDL_SetRenderTarget(_state->renderer, CurrentSdlTarget());
    const RectI& c = _state->clip;
    if (_state->clipOn && c.w > 0 && c.h > 0) {
        const SDL_Rect rect{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(_state->renderer, &rect);
    } else {
        SDL_RenderSetClipRect(_state->renderer, nullptr);
    }
}

Vec2i SdlRenderDevice::ScreenSize() const {
    if (_headless) return _screenSize;
    Vec2i size;
    // SDL reports the target's size while one is set.
    if (!_state->target && SDL_GetRendererOutputSize(_state->renderer, &size.x, &size.y) == 0) return size;
    SDL_GetWindowSizeInPixels(_window, &size.x, &size.y);
    return size;
}

Vec2i SdlRenderDevice::OutputSize() const {
    if (_state->target) return {_state->target->_width, _state->target->_height};
    return ScreenSize();
}

std::string SdlRenderDevice::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_state->renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(const Bitmap& image) {
    if (!ValidImage(image)) {
        Log::Error(std::string(kName) + "cannot make a texture of an empty or malformed image (" +
                   std::to_string(image.width) + "x" + std::to_string(image.height) + ", " +
                   std::to_string(image.rgba.size()) + " bytes)");
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(_state->renderer, _textureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        LogSdlError(
            ("cannot make a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " texture").c_str());
        return nullptr;
    }
    const int pitch = image.width * 4;
    int result;
    if (_textureFormat == SDL_PIXELFORMAT_RGBA32) {
        result = SDL_UpdateTexture(texture, nullptr, image.rgba.data(), pitch);
    } else {
        // A band of rows at a time: a whole converted copy of a big atlas would double its
        // memory while it is uploaded.
        const int rows = std::max(1, std::min(image.height, static_cast<int>(kScratchBytes / pitch)));
        _scratch.resize(static_cast<size_t>(rows) * pitch);
        result = 0;
        for (int y = 0; y < image.height && result == 0; y += rows) {
            const int n = std::min(rows, image.height - y);
            result = SDL_ConvertPixels(image.width, n, SDL_PIXELFORMAT_RGBA32,
                                       image.rgba.data() + static_cast<size_t>(y) * pitch, pitch, _textureFormat,
                                       _scratch.data(), pitch);
            const SDL_Rect band{0, y, image.width, n};
            if (result == 0) result = SDL_UpdateTexture(texture, &band, _scratch.data(), pitch);
        }
    }
    if (result != 0) {
        LogSdlError("cannot upload a texture");
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    const bool opaque = AllOpaque(image);
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto wrapper = std::make_shared<SdlTexture>(_state, texture, image.width, image.height, false, opaque);
    wrapper->_blendMode = blend;
    return wrapper;
}

std::shared_ptr<Texture> SdlRenderDevice::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error(std::string(kName) + "render target size must be positive, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(_state->renderer, _textureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        LogSdlError(
            ("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " render target").c_str());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // GPU targets start with whatever the memory held.
    SDL_SetRenderTarget(_state->renderer, texture);
    SDL_SetRenderDrawColor(_state->renderer, 0, 0, 0, 0);
    SDL_RenderClear(_state->renderer);
    ApplyTargetAndClip();
    auto wrapper = std::make_shared<SdlTexture>(_state, texture, width, height, true, false);
    wrapper->_blendMode = SDL_BLENDMODE_BLEND;
    return wrapper;
}

void SdlRenderDevice::SetRenderTarget(Texture* target) {
    const SdlTexture* texture = static_cast<const SdlTexture*>(target);
    assert((!texture || texture->_state == _state) && "render target made by another device");
    if (texture && !texture->_renderTarget) {
        Log::Error(std::string(kName) + "SetRenderTarget was given a texture that is not a render target; "
                                        "drawing stays on the current target");
        return;
    }
    _state->target = texture;
    _state->clipOn = false;
    ApplyTargetAndClip();
}

void SdlRenderDevice::Clear(Color color) {
    const float a = Clamp01(color.a);
    SDL_SetRenderDrawColor(_state->renderer, Color::To8(color.r * a), Color::To8(color.g * a), Color::To8(color.b * a),
                           Color::To8(a));
    SDL_RenderClear(_state->renderer);
}

void SdlRenderDevice::DrawTexture(const Texture& texture, RectI src, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                                  bool flipX, bool flipY) {
    const auto& tex = static_cast<const SdlTexture&>(texture);
    assert(tex._state == _state && "texture drawn with a device that did not make it");
    if (src.w <= 0 || src.h <= 0 || tint.a <= 0) return;
    if (_state->clipOn && (_state->clip.w <= 0 || _state->clip.h <= 0)) return;
    const SDL_FRect d = SnapDestination(dst, src);
    if (d.w <= 0 || d.h <= 0) return;

    const uint8_t r = Color::To8(tint.r), g = Color::To8(tint.g), b = Color::To8(tint.b), a = Color::To8(tint.a);
    const uint32_t modulation = (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | a;
    if (modulation != tex._modulation) {
        SDL_SetTextureColorMod(tex._texture, r, g, b);
        SDL_SetTextureAlphaMod(tex._texture, a);
        tex._modulation = modulation;
    }
    const int blend = (tex._opaque && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (blend != tex._blendMode) {
        SDL_SetTextureBlendMode(tex._texture, static_cast<SDL_BlendMode>(blend));
        tex._blendMode = blend;
    }

    SDL_Rect s{src.x, src.y, src.w, src.h};
    SDL_FRect drawn = d;
    if (angleDeg == 0 && !flipX && !flipY && (d.w != static_cast<float>(s.w) || d.h != static_cast<float>(s.h))) {
        // A scaled copy. Inside the target but across the clip, SDL clips it in proportion before
        // it stretches: left to SDL. Across the target's edge, SDL stretches it whole and then
        // clips: a kept copy does the same at the cost of a blit, and only a copy too big to keep
        // (a close-up's backdrop) is narrowed to its visible part.
        const Vec2i size = OutputSize();
        const bool insideTarget =
            d.x >= 0 && d.y >= 0 && d.x + d.w <= static_cast<float>(size.x) && d.y + d.h <= static_cast<float>(size.y);
        const RectI& c = _state->clip;
        const bool insideClip = !_state->clipOn || (d.x >= static_cast<float>(c.x) && d.y >= static_cast<float>(c.y) &&
                                                    d.x + d.w <= static_cast<float>(c.x + c.w) &&
                                                    d.y + d.h <= static_cast<float>(c.y + c.h));
        const bool keepable = _software && !tex._renderTarget && d.w * d.h >= kMinScaledCopyPixels &&
                              static_cast<size_t>(d.w * d.h) * 4 <= kScaledCopyBytes / 2;
        if (!(insideTarget && !insideClip) && !keepable && !CropToVisible(s, drawn, false, false)) return;
        const bool keep = _software && !tex._renderTarget && drawn.w * drawn.h >= kMinScaledCopyPixels &&
                          !(insideTarget && !insideClip);
        if (keep)
            if (const SdlTexture* copy = ScaledCopy(tex, s, static_cast<int>(drawn.w), static_cast<int>(drawn.h))) {
                if (modulation != copy->_modulation) {
                    SDL_SetTextureColorMod(copy->_texture, r, g, b);
                    SDL_SetTextureAlphaMod(copy->_texture, a);
                    copy->_modulation = modulation;
                }
                if (blend != copy->_blendMode) {
                    SDL_SetTextureBlendMode(copy->_texture, static_cast<SDL_BlendMode>(blend));
                    copy->_blendMode = blend;
                }
                const SDL_Rect whole{0, 0, copy->_width, copy->_height};
                SDL_RenderCopyF(_state->renderer, copy->_texture, &whole, &drawn);
                return;
            }
        SDL_RenderCopyF(_state->renderer, tex._texture, &s, &drawn);
        return;
    }
    if (angleDeg == 0 && !CropToVisible(s, drawn, flipX, flipY)) return;
    if (angleDeg == 0 && !flipX && !flipY) {
        // The plain copy: the software renderer blits it without the rotation machinery.
        SDL_RenderCopyF(_state->renderer, tex._texture, &s, &drawn);
        return;
    }
    const SDL_FPoint center{dst.x + pivot.x - drawn.x, dst.y + pivot.y - drawn.y};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(_state->renderer, tex._texture, &s, &drawn, angleDeg, &center,
                      static_cast<SDL_RendererFlip>(flip));
}

const SdlTexture* SdlRenderDevice::ScaledCopy(const SdlTexture& texture, const SDL_Rect& src, int width, int height) {
    const ScaledKey key{texture.Content(), src.x, src.y, src.w, src.h, width, height};
    if (auto it = _scaled.find(key); it != _scaled.end()) {
        it->second.lastUsed = _presents;
        it->second.lastUsedAt = Time::UnscaledTime();
        return static_cast<const SdlTexture*>(it->second.copy.get());
    }
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (bytes > kScaledCopyBytes / 2) return nullptr;
    while (_scaledBytes + bytes > kScaledCopyBytes) {
        // Copies this frame drew stay: giving one up would only make it again next frame, so a
        // screen whose copies overflow the budget stretches the rest as it draws them instead.
        auto oldest = _scaled.end();
        for (auto it = _scaled.begin(); it != _scaled.end(); ++it)
            if (it->second.lastUsed < _presents &&
                (oldest == _scaled.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == _scaled.end()) return nullptr;
        _scaledBytes -= oldest->second.bytes;
        _scaled.erase(oldest);
    }
    SDL_Texture* made = SDL_CreateTexture(_state->renderer, _textureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!made) return nullptr;
    // Stretched as the renderer stretches a copy on its own: no blending, no tint.
    SDL_SetRenderTarget(_state->renderer, made);
    SDL_RenderSetClipRect(_state->renderer, nullptr);
    SDL_SetTextureBlendMode(texture._texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture._texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture._texture, 255);
    texture._blendMode = SDL_BLENDMODE_NONE;
    texture._modulation = 0xFFFFFFFFu;
    const SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(_state->renderer, texture._texture, &src, &whole);
    SDL_RenderFlush(_state->renderer);
    ApplyTargetAndClip();
    auto copy = std::make_shared<SdlTexture>(_state, made, width, height, false, texture._opaque);
    copy->_blendMode = -1;
    _scaledBytes += bytes;
    ++_scaledCopiesMade;
    _scaled[key] = Scaled{copy, _presents, Time::UnscaledTime(), bytes};
    return copy.get();
}

void SdlRenderDevice::ReleaseCaches(double unusedSeconds) {
    // What the frame shown drew stays, however long ago it was presented.
    const double before = std::min(Time::UnscaledTime() - unusedSeconds, _lastPresentAt);
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        if (unusedSeconds <= 0 || it->second.lastUsedAt < before) {
            _scaledBytes -= it->second.bytes;
            it = _scaled.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderDevice::DropUnusedScaledCopies() {
    // A copy not drawn for a couple of seconds of frames goes: a zoom makes a new size each frame.
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        if (_presents - it->second.lastUsed > kScaledCopyFrames) {
            _scaledBytes -= it->second.bytes;
            it = _scaled.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlRenderDevice::CropToVisible(SDL_Rect& src, SDL_FRect& dst, bool flipX, bool flipY) const {
    // Unscaled copies are clipped by SDL as they are drawn.
    if (dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h)) return true;
    const Vec2i size = OutputSize();
    float vx0 = 0, vy0 = 0, vx1 = static_cast<float>(size.x), vy1 = static_cast<float>(size.y);
    if (_state->clipOn) {
        const RectI& c = _state->clip;
        vx0 = std::max(vx0, static_cast<float>(c.x));
        vy0 = std::max(vy0, static_cast<float>(c.y));
        vx1 = std::min(vx1, static_cast<float>(c.x + c.w));
        vy1 = std::min(vy1, static_cast<float>(c.y + c.h));
    }
    if (dst.x >= vx0 && dst.y >= vy0 && dst.x + dst.w <= vx1 && dst.y + dst.h <= vy1) return true;
    // The software renderer scales a copy that crosses the target's edge whole before it clips
    // (a close-up's backdrop grows to millions of pixels): copy only the source pixels that land
    // on the visible part, at the same scale.
    auto crop = [](int& s0, int& sw, float& d0, float& dw, float v0, float v1, bool flip) {
        const float k = dw / static_cast<float>(sw);
        const float a = std::max(v0, d0), b = std::min(v1, d0 + dw);
        if (b <= a) return false;
        float u0 = (a - d0) / k, u1 = (b - d0) / k;
        if (flip) std::tie(u0, u1) = std::pair(static_cast<float>(sw) - u1, static_cast<float>(sw) - u0);
        const int i0 = std::max(0, static_cast<int>(std::floor(u0))),
                  i1 = std::min(sw, static_cast<int>(std::ceil(u1)));
        if (i1 <= i0) return false;
        const int from = flip ? sw - i1 : i0; // offset of the kept part from the destination's edge, source pixels
        const float x0 = SnapEdge(d0 + static_cast<float>(from) * k);
        const float x1 = SnapEdge(d0 + static_cast<float>(from + i1 - i0) * k);
        s0 += i0;
        sw = i1 - i0;
        d0 = x0;
        dw = x1 - x0;
        return dw > 0;
    };
    return crop(src.x, src.w, dst.x, dst.w, vx0, vx1, flipX) && crop(src.y, src.h, dst.y, dst.h, vy0, vy1, flipY);
}

void SdlRenderDevice::FillRect(RectF rect, Color color) {
    const uint8_t a = Color::To8(color.a);
    if (a == 0) return;
    if (_state->clipOn && (_state->clip.w <= 0 || _state->clip.h <= 0)) return;
    const SDL_FRect d = SnapRect(rect);
    if (d.w <= 0 || d.h <= 0) return;
    // An opaque fill is a plain fill; blending it costs a read per pixel for nothing.
    SDL_SetRenderDrawBlendMode(_state->renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_state->renderer, color.R8(), color.G8(), color.B8(), a);
    SDL_RenderFillRectF(_state->renderer, &d);
}

void SdlRenderDevice::SetClip(std::optional<RectI> clip) {
    _state->clipOn = clip.has_value();
    if (clip) _state->clip = *clip;
    // SDL takes an empty clip rectangle as no clip at all; DrawTexture and FillRect skip instead.
    if (clip && clip->w > 0 && clip->h > 0) {
        const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
        SDL_RenderSetClipRect(_state->renderer, &rect);
    } else {
        SDL_RenderSetClipRect(_state->renderer, nullptr);
    }
}

Bitmap SdlRenderDevice::ReadPixels(RectI area) {
    const Vec2i size = OutputSize();
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, size.x), y1 = std::min(area.y + area.h, size.y);
    if (x1 <= x0 || y1 <= y0) return {};
    Bitmap image(x1 - x0, y1 - y0);
    const SDL_Rect rect{x0, y0, image.width, image.height};
    if (SDL_RenderReadPixels(_state->renderer, &rect, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) !=
        0) {
        LogSdlError("cannot read pixels back");
        return {};
    }
    Unpremultiply(image);
    return image;
}

void SdlRenderDevice::Present() {
    ++_presents;
    _lastPresentAt = Time::UnscaledTime();
    if (!_scaled.empty()) DropUnusedScaledCopies();
    if (_headless) {
        SDL_RenderFlush(_state->renderer);
        return;
    }
    SDL_RenderPresent(_state->renderer);
}

bool SdlRenderDevice::Resize(int width, int height) {
    if (!_headless) {
        Log::Error(std::string(kName) + "Resize is for the headless screen; a window's size follows the window");
        return false;
    }
    if (width == _screenSize.x && height == _screenSize.y) return true;
    if (width <= 0 || height <= 0) {
        Log::Error(std::string(kName) + "screen size must be positive, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return false;
    }
    std::string error;
    SDL_Texture* screen = MakeScreen(width, height, error);
    if (!screen) {
        Log::Error(std::string(kName) + error);
        return false;
    }
    // Retarget before freeing the old screen: SDL would fall back to the 1x1 surface.
    SDL_SetRenderTarget(_state->renderer, screen);
    SDL_SetRenderDrawColor(_state->renderer, 0, 0, 0, 0);
    SDL_RenderClear(_state->renderer);
    SDL_DestroyTexture(_state->screen);
    _state->screen = screen;
    _screenSize = {width, height};
    if (!_state->target) _state->clipOn = false;
    ApplyTargetAndClip();
    return true;
}

} // namespace engine
