/*
 * Ties an SDL texture's lifetime to its wrapper; the state shared with the device tells the
 * destructor what is left to undo.
 */
#include "engine/platform/sdl2/SdlTexture.h"

#include <SDL.h>

namespace engine {

SdlTexture::SdlTexture(std::shared_ptr<SdlRendererState> state, SDL_Texture* texture, int width, int height,
                       bool renderTarget, bool opaque)
    : _state(std::move(state)), _texture(texture), _width(width), _height(height), _renderTarget(renderTarget),
      _opaque(opaque) {}

SdlTexture::~SdlTexture() {
    // SDL_DestroyRenderer already freed every texture of a renderer that is gone.
    if (!_state->renderer) return;
    // The screen is bound again before the destroy, or the shared state would keep pointing at a
    // dead object.
    if (_state->target == this) {
        _state->target = nullptr;
        _state->clipOn = false;
        SDL_SetRenderTarget(_state->renderer, _state->screen);
        SDL_RenderSetClipRect(_state->renderer, nullptr);
    }
    SDL_DestroyTexture(_texture);
}

} // namespace engine
