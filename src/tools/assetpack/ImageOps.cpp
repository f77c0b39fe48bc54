/*
 * Works on bitmaps of four bytes per pixel: finds the visible part, cuts it out, draws it on a
 * page and colours clear pixels. The rectangle from OpaqueBounds is in the form Crop takes, and
 * the cropped sprite can go straight to Blit. Blit clips to the page, while Crop relies on its
 * caller for a rectangle inside the image.
 */
#include "tools/assetpack/ImageOps.h"

#include <algorithm>
#include <cstring>

namespace assetpack {

PixelRect OpaqueBounds(const engine::Bitmap& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.Alpha(x, y) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Nothing visible: keep one pixel so the sprite still has a size; an image without pixels
    // gives zero.
    if (maxX < 0) return {0, 0, std::min(image.width, 1), std::min(image.height, 1)};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

engine::Bitmap Crop(const engine::Bitmap& image, PixelRect rect) {
    engine::Bitmap out(rect.w, rect.h);
    for (int y = 0; y < rect.h; ++y)
        std::memcpy(out.Pixel(0, y), image.Pixel(rect.x, rect.y + y), static_cast<size_t>(rect.w) * 4);
    return out;
}

// The sprite's own top-left lands on (x, y) and the ring lies outside it. A sprite 10 pixels wide
// at x = 1 with ring 1 on both sides covers page columns 0 to 11, the outer two repeating its edge
// columns. The sprite must be at least 1x1 for the clamps to hold.
void Blit(engine::Bitmap& page, const engine::Bitmap& sprite, int x, int y, Extrude extrude, int ring) {
    const int x0 = extrude.left ? -ring : 0;
    const int y0 = extrude.top ? -ring : 0;
    const int x1 = sprite.width + (extrude.right ? ring : 0);
    const int y1 = sprite.height + (extrude.bottom ? ring : 0);
    for (int sy = y0; sy < y1; ++sy) {
        const int py = y + sy;
        if (py < 0 || py >= page.height) continue;
        const int cy = std::clamp(sy, 0, sprite.height - 1);
        for (int sx = x0; sx < x1; ++sx) {
            const int px = x + sx;
            if (px < 0 || px >= page.width) continue;
            const int cx = std::clamp(sx, 0, sprite.width - 1);
            std::memcpy(page.Pixel(px, py), sprite.Pixel(cx, cy), 4);
        }
    }
}

// Alpha stays 0, so the pixels remain invisible, but filtering that blends neighbours picks up the
// sprite's colour at its edge. Only clear pixels touching a visible one, diagonals included, are
// filled.
void BleedColour(engine::Bitmap& image) {
    const engine::Bitmap source = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (source.Alpha(x, y) != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height || source.Alpha(nx, ny) == 0)
                        continue;
                    const uint8_t* p = source.Pixel(nx, ny);
                    r += p[0];
                    g += p[1];
                    b += p[2];
                    ++n;
                }
            }
            if (n == 0) continue;
            uint8_t* out = image.Pixel(x, y);
            out[0] = static_cast<uint8_t>(r / n);
            out[1] = static_cast<uint8_t>(g / n);
            out[2] = static_cast<uint8_t>(b / n);
        }
    }
}

} // namespace assetpack
