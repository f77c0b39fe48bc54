#pragma once
// Places sprites on atlas pages with a skyline (bottom-left) packer. Each sprite gets `padding` free pixels
// between it and its neighbours and half of that to the page edge, so its ring can be extruded or left clear.
#include <vector>

namespace assetpack {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackPlacement {
    int page = 0;
    int x = 0; // the sprite's top-left pixel on its page
    int y = 0;
};

struct PackResult {
    std::vector<PackPlacement> placements; // same order as the input
    std::vector<PackSize> pages;           // each just large enough for what it holds
};

// Every size must be at least 1x1 and fit `maxPage` with its padding (the caller checks, see FitsPage).
// Deterministic: the same sizes give the same result.
[[nodiscard]] PackResult PackAtlas(const std::vector<PackSize>& sizes, int maxPage = 2048, int padding = 2);

[[nodiscard]] bool FitsPage(PackSize size, int maxPage = 2048, int padding = 2);

} // namespace assetpack
