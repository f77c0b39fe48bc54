#pragma once
// Pixel work of the asset step: trimming transparent margins and placing sprites on atlas pages.
#include "engine/platform/Image.h"

namespace assetpack {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The smallest rectangle holding every pixel with alpha > 0. A fully transparent picture keeps its top-left
// pixel, so a sprite never becomes empty.
[[nodiscard]] PixelRect OpaqueBounds(const engine::Bitmap& image);

[[nodiscard]] engine::Bitmap Crop(const engine::Bitmap& image, PixelRect rect);

// Which sides of a sprite continue into visible canvas: those get their edge pixels repeated into the padding so
// bilinear sampling at the edge reads the sprite, not a neighbour. Trimmed sides stay clear, as the canvas was.
struct Extrude {
    bool left = false, top = false, right = false, bottom = false;
};

// Copies `sprite` to (x, y) of `page`, extruding `ring` pixels on the sides `extrude` names.
void Blit(engine::Bitmap& page, const engine::Bitmap& sprite, int x, int y, Extrude extrude, int ring);

// Gives fully transparent pixels next to visible ones the average colour of those neighbours (alpha stays 0),
// so filtering at an edge blends towards the sprite's colour rather than black.
void BleedColour(engine::Bitmap& image);

} // namespace assetpack
