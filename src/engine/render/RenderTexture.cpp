/*
 * Creates the device texture on demand, and anew when a different device asks for it.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

Texture* RenderTexture::TargetFor(IRenderDevice& device) {
    if (!_texture || _device != &device) {
        _texture = device.CreateRenderTarget(_width, _height);
        _device = &device;
    }
    return _texture.get();
}

} // namespace engine
