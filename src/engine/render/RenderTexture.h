#pragma once
// An off-screen picture that a camera can draw into and that can be read back or saved as PNG.
#include "engine/platform/Image.h"
#include "engine/platform/RenderDevice.h"

#include <memory>
#include <string>

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height) : _width(width), _height(height) {}
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    // The device texture, made on first use.
    Texture* TargetFor(IRenderDevice& device);
    // Frees the device texture (it is made again when next drawn into).
    void Release() {
        _texture.reset();
        _device = nullptr;
    }
    [[nodiscard]] bool IsCreated() const { return _texture != nullptr; }

private:
    int _width, _height;
    std::shared_ptr<Texture> _texture;
    IRenderDevice* _device = nullptr;
};

} // namespace engine
