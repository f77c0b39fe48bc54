#pragma once
// The drawing door on SDL_Renderer, in two modes:
// - windowed: a hardware renderer with vsync when the system has one, else the software one;
//   the screen is the window's back buffer and its size follows the window;
// - headless: the software renderer over an offscreen surface, no video subsystem and no display
//   needed. The screen is a render target of the given size, so that Resize keeps every texture.
//
// Contracts beyond IRenderDevice:
// - Destinations are snapped to whole pixels (edges rounded), and a destination within 1/100 px of
//   the source size is drawn at exactly the source size: the software renderer copies unscaled,
//   unrotated, unflipped sprites far faster than anything else.
// - Targets hold premultiplied colour (SDL's blending over a transparent target gives exactly
//   that); Clear premultiplies and ReadPixels returns straight alpha again, so a picture drawn on
//   a transparent target reads back as it would be composited. Drawing a semi-transparent render
//   target onto another target is the one case that comes out darker, since SDL's blend takes
//   it as straight alpha.
// - SetRenderTarget resets the clip; an empty clip draws nothing.
// - ReadPixels reads the part of `area` inside the current target (the image has that size).
// - Textures belong to the device that made them; main thread only.
#include "engine/platform/RenderDevice.h"
#include "engine/platform/sdl2/SdlTexture.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlRenderDevice final : public IRenderDevice {
public:
    // Needs no SDL subsystem. nullptr with `error` filled when SDL cannot make it.
    static std::unique_ptr<SdlRenderDevice> CreateHeadless(int width, int height, std::string& error);
    // The window must outlive the device.
    // `software`: SDL's software renderer only.
    static std::unique_ptr<SdlRenderDevice> CreateForWindow(SDL_Window* window, std::string& error,
                                                            bool software = false);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    [[nodiscard]] Vec2i OutputSize() const override;
    std::shared_ptr<Texture> CreateTexture(const Bitmap& image) override;
    std::shared_ptr<Texture> CreateRenderTarget(int width, int height) override;
    void SetRenderTarget(Texture* target) override;
    void Clear(Color color) override;
    void DrawTexture(const Texture& texture, RectI src, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                     bool flipX = false, bool flipY = false) override;
    void FillRect(RectF rect, Color color) override;
    void SetClip(std::optional<RectI> clip) override;
    Bitmap ReadPixels(RectI area) override;
    void Present() override;
    void ReleaseCaches(double unusedSeconds = 0) override;

    // Headless only: gives the screen a new size, cleared to transparent. Textures stay valid.
    // False (and an error-log line) in windowed mode or when SDL cannot make the new screen.
    bool Resize(int width, int height);
    [[nodiscard]] bool IsHeadless() const { return _headless; }
    // Size of the screen whatever the current target is.
    [[nodiscard]] Vec2i ScreenSize() const;
    // SDL's name of the renderer in use ("software", "opengl", ...).
    [[nodiscard]] std::string RendererName() const;
    // How many scaled copies have been stretched and kept so far (a screen drawn again makes none).
    [[nodiscard]] uint64_t ScaledCopiesMade() const { return _scaledCopiesMade; }

private:
    SdlRenderDevice() = default;
    bool Init(SDL_Renderer* renderer, std::string& error);
    SDL_Texture* MakeScreen(int width, int height, std::string& error);
    void ApplyTargetAndClip();
    // Narrows a scaled, unrotated copy to the part inside the target and clip. False when none of
    // it is visible.
    bool CropToVisible(SDL_Rect& src, SDL_FRect& dst, bool flipX, bool flipY) const;
    // The software renderer stretches a blended or tinted copy into a fresh picture on every draw:
    // a copy drawn at the same size again is stretched once and kept (the same pixels, as SDL
    // stretches it the same way), then blitted unscaled. Null when it can't be made.
    const SdlTexture* ScaledCopy(const SdlTexture& texture, const SDL_Rect& src, int width, int height);
    void DropUnusedScaledCopies();
    [[nodiscard]] SDL_Texture* CurrentSdlTarget() const;

    std::shared_ptr<SdlRendererState> _state;
    bool _headless = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr; // headless: what the software renderer is bound to
    Vec2i _screenSize;               // headless
    uint32_t _textureFormat = 0;
    std::vector<uint8_t> _scratch; // pixel conversion on upload, kept to avoid reallocating
    bool _software = false;        // SDL's software renderer draws
    struct Scaled {
        std::shared_ptr<Texture> copy;
        uint64_t lastUsed = 0;
        double lastUsedAt = 0; // unscaled time
        size_t bytes = 0;
    };
    using ScaledKey = std::tuple<uint64_t, int, int, int, int, int, int>; // content, source, size
    std::map<ScaledKey, Scaled> _scaled;
    size_t _scaledBytes = 0;
    uint64_t _scaledCopiesMade = 0;
    uint64_t _presents = 0;
    double _lastPresentAt = 0; // unscaled time
};

} // namespace engine
