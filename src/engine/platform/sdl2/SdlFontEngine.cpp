#include "engine/platform/sdl2/SdlFontEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr const char* kName = "SdlFontEngine - ";
} // namespace

// SDL_ttf counts its initialisations; every font keeps one so that it can be closed after the
// engine is gone.
struct TtfLibrary {
    bool ok = false;
    TtfLibrary() {
        ok = TTF_Init() == 0;
        if (!ok) Log::Error(std::string(kName) + "cannot start SDL_ttf: " + TTF_GetError());
    }
    ~TtfLibrary() {
        if (ok) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

namespace {

class SdlFont final : public Font {
public:
    SdlFont(std::shared_ptr<TtfLibrary> library, std::string path, int pixelSize, TTF_Font* regular)
        : _library(std::move(library)), _path(std::move(path)), _pixelSize(pixelSize), _regular(regular) {}
    ~SdlFont() override {
        if (_bold) TTF_CloseFont(_bold);
        TTF_CloseFont(_regular);
    }
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    [[nodiscard]] int PixelSize() const override { return _pixelSize; }
    [[nodiscard]] int LineHeight() const override { return TTF_FontLineSkip(_regular); }

    TTF_Font* Face(bool bold) {
        if (!bold) return _regular;
        if (!_bold && !_boldFailed) {
            _bold = TTF_OpenFont(_path.c_str(), _pixelSize);
            if (_bold) {
                TTF_SetFontStyle(_bold, TTF_STYLE_BOLD);
            } else {
                _boldFailed = true;
                Log::Error(std::string(kName) + "cannot open '" + _path + "' again for bold: " + TTF_GetError() +
                           "; bold text is drawn regular");
            }
        }
        return _bold ? _bold : _regular;
    }
    [[nodiscard]] const std::string& Path() const { return _path; }

private:
    std::shared_ptr<TtfLibrary> _library;
    std::string _path;
    int _pixelSize;
    TTF_Font* _regular;
    TTF_Font* _bold = nullptr;
    bool _boldFailed = false;
};

} // namespace

SdlFontEngine::SdlFontEngine() : _library(std::make_shared<TtfLibrary>()) {}

SdlFontEngine::~SdlFontEngine() = default;

std::shared_ptr<Font> SdlFontEngine::Open(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (!_library->ok) {
        Log::Error(std::string(kName) + "cannot open '" + path + "': SDL_ttf did not start");
        return nullptr;
    }
    if (pixelSize <= 0) {
        Log::Error(std::string(kName) + "cannot open '" + path + "' at " + std::to_string(pixelSize) +
                   " px: the size must be positive");
        return nullptr;
    }
    TTF_Font* face = TTF_OpenFont(path.c_str(), pixelSize);
    if (!face) {
        Log::Error(std::string(kName) + "cannot open '" + path + "' at " + std::to_string(pixelSize) +
                   " px: " + TTF_GetError());
        return nullptr;
    }
    auto font = std::make_shared<SdlFont>(_library, path, pixelSize, face);
    _fonts.emplace(key, font);
    return font;
}

Vec2i SdlFontEngine::Measure(Font& font, const std::string& utf8, bool bold) {
    TTF_Font* face = static_cast<SdlFont&>(font).Face(bold);
    Vec2i size{0, TTF_FontHeight(face)};
    if (utf8.empty()) return size;
    if (TTF_SizeUTF8(face, utf8.c_str(), &size.x, &size.y) != 0) return {0, TTF_FontHeight(face)};
    return size;
}

Bitmap SdlFontEngine::RenderLine(Font& font, const std::string& utf8, bool bold) {
    if (utf8.empty()) return {};
    auto& sdlFont = static_cast<SdlFont&>(font);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(sdlFont.Face(bold), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        Log::Error(std::string(kName) + "cannot draw text with '" + sdlFont.Path() + "': " + TTF_GetError());
        return {};
    }
    Bitmap image(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                            surface->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), surface->w * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (converted != 0) {
        Log::Error(std::string(kName) + "cannot convert drawn text: " + SDL_GetError());
        return {};
    }
    return image;
}

} // namespace engine
