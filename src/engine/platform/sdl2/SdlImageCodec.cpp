#include "engine/platform/sdl2/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr const char* kTempMark = ".tmp";

// One spelling of a file's path whichever way its folder was named.
std::string SamePath(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(p, ec);
    return (ec ? p.lexically_normal() : full).string();
}

// The temporary files this process's saves are writing (every codec of the process), so that a
// clean-up never takes one from under a save.
struct Writing {
    std::mutex mutex;
    std::set<std::string> paths;
};
Writing& Written() {
    static Writing w;
    return w;
}

// Marks `path` as being written for as long as it lives.
class WritingMark {
public:
    explicit WritingMark(std::string path) : _path(std::move(path)) {
        std::lock_guard lock(Written().mutex);
        Written().paths.insert(_path);
    }
    ~WritingMark() {
        std::lock_guard lock(Written().mutex);
        Written().paths.erase(_path);
    }
    WritingMark(const WritingMark&) = delete;
    WritingMark& operator=(const WritingMark&) = delete;

private:
    std::string _path;
};

} // namespace

SdlImageCodec::SdlImageCodec() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool SdlImageCodec::Decode(const std::vector<uint8_t>& bytes, Bitmap& out, std::string& error) {
    if (bytes.empty()) {
        error = "no bytes to decode";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "picture file too large (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot read the bytes: ") + SDL_GetError();
        return false;
    }
    // Only the two formats the game ships; other SDL_image loaders stay out of reach of file bytes.
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        error = "not a PNG or JPEG picture";
        return false;
    }
    SurfacePtr loaded(IMG_LoadTyped_RW(rw, 1, type));
    if (!loaded) {
        error = std::string("cannot decode the ") + type + " picture: " + IMG_GetError();
        return false;
    }
    // RGBA32 is the byte order R,G,B,A whatever the machine's endianness. A picture in plain
    // pixels goes straight into the bitmap: a converted copy beside it would hold it three times
    // over while it decodes. Palettes and colour keys take the surface conversion.
    if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded.get())) {
        Bitmap image(loaded->w, loaded->h);
        if (SDL_MUSTLOCK(loaded.get())) SDL_LockSurface(loaded.get());
        const int converted =
            SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                              SDL_PIXELFORMAT_RGBA32, image.rgba.data(), loaded->w * 4);
        if (SDL_MUSTLOCK(loaded.get())) SDL_UnlockSurface(loaded.get());
        if (converted == 0) {
            out = std::move(image);
            return true;
        }
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("cannot convert the picture to RGBA: ") + SDL_GetError();
        return false;
    }
    Bitmap image(rgba->w, rgba->h);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[y * row],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    out = std::move(image);
    return true;
}

bool SdlImageCodec::SavePng(const Bitmap& image, const std::string& path, std::string& error) {
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "cannot save an empty or malformed image (" + std::to_string(image.width) + "x" +
                std::to_string(image.height) + ", " + std::to_string(image.rgba.size()) + " bytes) to " + path;
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                          image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = std::string("cannot wrap the image for saving: ") + SDL_GetError();
        return false;
    }
    // Unique per call, so that two workers saving the same picture do not share a temporary file.
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + kTempMark + std::to_string(counter.fetch_add(1));
    const WritingMark mark(SamePath(temp));
    SDL_RWops* rw = SDL_RWFromFile(temp.c_str(), "wb");
    if (!rw) {
        error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    const bool written = IMG_SavePNG_RW(surface.get(), rw, 0) == 0;
    if (!written) error = "cannot encode " + path + ": " + IMG_GetError();
    // A failed close is a failed write (buffered data that never reached the disk).
    const bool closed = SDL_RWclose(rw) == 0;
    if (written && !closed) error = "cannot finish writing " + path + ": " + SDL_GetError();
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot move the written picture to " + path + ": " + ec.message();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

bool SdlImageCodec::IsTemporaryName(const std::string& fileName) {
    const size_t mark = fileName.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return false;
    const size_t digits = mark + std::strlen(kTempMark);
    if (digits == fileName.size()) return false;
    for (size_t i = digits; i < fileName.size(); ++i)
        if (fileName[i] < '0' || fileName[i] > '9') return false;
    return true;
}

int SdlImageCodec::RemoveStaleTemporaryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError) || !IsTemporaryName(entry.path().filename().string())) continue;
        const std::string path = SamePath(entry.path());
        std::lock_guard lock(Written().mutex);
        if (Written().paths.count(path)) continue;
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError)) ++removed;
    }
    return removed;
}

} // namespace engine
