#include "engine/assets/Sprite.h"

namespace engine {

Texture* SpritePage::TextureFor(IRenderDevice& device) {
    if (!_texture || _device != &device) {
        _texture = device.CreateTexture(*_pixels);
        _device = &device;
    }
    return _texture.get();
}

uint8_t Sprite::AlphaAt(int x, int y) const {
    if (!page || x < 0 || y < 0 || x >= rect.w || y >= rect.h) return 0;
    const Bitmap& img = page->Pixels();
    const int px = rect.x + x, py = rect.y + y;
    if (px < 0 || py < 0 || px >= img.width || py >= img.height) return 0;
    return img.Alpha(px, py);
}

std::shared_ptr<Sprite> Sprite::FromImage(std::string name, std::shared_ptr<Bitmap> image, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->rect = {0, 0, image->width, image->height};
    s->pivot = {image->width / 2.f, image->height / 2.f};
    s->pixelsPerUnit = pixelsPerUnit;
    s->page = std::make_shared<SpritePage>(std::move(name), std::move(image));
    return s;
}

} // namespace engine
