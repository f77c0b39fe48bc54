#pragma once
// A texture of one SdlRenderDevice, owning its SDL_Texture. It is only ever drawn with the device
// that made it. A texture that outlives its device becomes inert (its SDL texture went with the
// renderer); release textures before the device all the same.
#include "engine/platform/RenderDevice.h"

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlTexture;

// What a device shares with its textures, so that a texture can tell whether the renderer is
// still there and whether it is the current target when it goes.
struct SdlRendererState {
    SDL_Renderer* renderer = nullptr;   // null once the device is gone
    SDL_Texture* screen = nullptr;      // headless: the target that stands for the screen
    const SdlTexture* target = nullptr; // current render target, null for the screen
    bool clipOn = false;                // a clip is set on the current target
    RectI clip;                         // that clip; may be empty, which draws nothing
};

class SdlTexture final : public Texture {
public:
    SdlTexture(std::shared_ptr<SdlRendererState> state, SDL_Texture* texture, int width, int height, bool renderTarget,
               bool opaque);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    [[nodiscard]] int Width() const override { return _width; }
    [[nodiscard]] int Height() const override { return _height; }
    [[nodiscard]] bool IsRenderTarget() const { return _renderTarget; }
    // Every pixel of the source picture was opaque: drawn without blending unless tinted transparent.
    [[nodiscard]] bool IsOpaque() const { return _opaque; }
    [[nodiscard]] SDL_Texture* Handle() const { return _texture; }
    [[nodiscard]] const SdlRendererState* State() const { return _state.get(); }

private:
    friend class SdlRenderDevice;

    std::shared_ptr<SdlRendererState> _state;
    SDL_Texture* _texture = nullptr;
    int _width = 0;
    int _height = 0;
    bool _renderTarget = false;
    bool _opaque = false;
    // Modulation and blend mode last handed to SDL: unchanged tints cost no call, and the
    // software renderer rebuilds its blitter only when they really change.
    mutable uint32_t _modulation = 0xFFFFFFFFu;
    mutable int _blendMode = -1;
};

} // namespace engine
