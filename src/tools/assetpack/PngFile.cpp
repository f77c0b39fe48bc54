/*
 * Moves pixels between PNG files and engine::Bitmap by way of short-lived SDL surfaces. Both
 * directions use RGBA32, which means the bytes R, G, B, A in memory order on either endianness, so
 * rows can be handed over without swapping channels.
 */
#include "tools/assetpack/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <system_error>

namespace assetpack {

bool LoadPng(const std::filesystem::path& path, engine::Bitmap& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out = engine::Bitmap(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    // Row by row, because SDL may pad rows: a picture 3 pixels wide needs 12 bytes a row, while
    // its pitch can be larger.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.Pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SavePng(const engine::Bitmap& image, const std::filesystem::path& path, std::string& error) {
    if (image.Empty()) {
        error = "empty picture";
        return false;
    }
    // The surface borrows the bitmap's pixels instead of copying them, so `image` has to stay
    // alive until the surface is freed. Freeing it leaves the pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::filesystem::path tmp = path;
    // Appended, not substituted: a.png goes through a.png.tmp in the same folder, which keeps the
    // rename within one file system.
    tmp += ".tmp";
    const int rc = IMG_SavePNG(surface, tmp.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = IMG_GetError();
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Taken before the clean-up, which overwrites `ec`.
        error = ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace assetpack
