/*
 * Opens font files through SDL_ttf and measures and draws single lines with them. Open caches a
 * font per path and size; Measure and RenderLine both go through FontFor, so a line's size and
 * picture come from the same font, be it the given one or its fallback. The regular face is opened
 * at once, the bold face and the fallback on first need, and a failed try at either is not
 * repeated. Each font shares ownership of the library object, so SDL_ttf is released only after
 * the engine and its fonts have let go.
 */
#include "engine/platform/sdl2/SdlFontEngine.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>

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
        // Only a successful TTF_Init is paired with a TTF_Quit, which keeps SDL_ttf's count right.
        if (ok) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

namespace {

// Reads the code point at `i` and moves past it; false on malformed UTF-8.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
    // The caller makes sure that i is inside the string. On failure i stays where it was.
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t extra = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    // The lead byte's high bits tell how many bytes follow, and its low bits begin the code point.
    // For C3 A9 that is 0x03, then (0x03 << 6) | 0x29, giving 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        return false;
    }
    // A sequence cut off by the end of the string is malformed.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += extra + 1;
    return true;
}

class SdlFont final : public Font {
public:
    SdlFont(std::shared_ptr<TtfLibrary> library, std::string path, int pixelSize, TTF_Font* regular)
        : _library(std::move(library)), _path(std::move(path)), _pixelSize(pixelSize), _regular(regular) {}
    // The faces are closed in the body, before the _library member is released, so SDL_ttf is
    // still running at that point.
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
        // _boldFailed keeps a failed open from being tried and logged again for each bold line.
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
    // True when the face has a glyph for every code point of the line (bad UTF-8 counts as missing).
    [[nodiscard]] bool HasEveryLetter(const std::string& utf8) const {
        for (size_t i = 0; i < utf8.size();) {
            uint32_t cp = 0;
            if (!NextCodePoint(utf8, i, cp)) return false;
            // Control characters below 0x20 need no glyph, so a tab alone does not send a line to
            // the fallback.
            if (cp >= 0x20 && !TTF_GlyphIsProvided32(_regular, cp)) return false;
        }
        return true;
    }
    std::shared_ptr<Font> fallback; // opened on first need
    bool fallbackTried = false;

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
    // Only fonts that opened are cached; after a failure the next call tries the file again.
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

void SdlFontEngine::SetFallbackFonts(const std::string& regularPath, const std::string& boldPath) {
    // Takes effect for fonts that have not looked for a fallback yet, since FontFor looks once per
    // font and keeps the outcome. Set the paths before text is measured or drawn.
    _fallbackRegular = regularPath;
    _fallbackBold = boldPath;
}

Font& SdlFontEngine::FontFor(Font& font, const std::string& utf8) {
    auto& own = static_cast<SdlFont&>(font);
    if (own.HasEveryLetter(utf8)) return font;
    if (!own.fallbackTried) {
        // Marked before the attempt, so a missing or unusable fallback is not looked for on every
        // line.
        own.fallbackTried = true;
        const bool boldFile = own.Path().find("Bold") != std::string::npos;
        // A bold file takes the regular fallback when no bold one is set. A fallback with the
        // font's own path is passed over, as the same file lacks the same letters.
        const std::string& path = boldFile && !_fallbackBold.empty() ? _fallbackBold : _fallbackRegular;
        if (!path.empty() && path != own.Path()) own.fallback = Open(path, own.PixelSize());
    }
    // A fallback that covers just part of the line is not used; the line then stays in its own
    // font.
    if (own.fallback && static_cast<SdlFont&>(*own.fallback).HasEveryLetter(utf8)) return *own.fallback;
    return font;
}

Vec2i SdlFontEngine::Measure(Font& font, const std::string& utf8, bool bold) {
    TTF_Font* face = static_cast<SdlFont&>(FontFor(font, utf8)).Face(bold);
    Vec2i size{0, TTF_FontHeight(face)};
    if (utf8.empty()) return size;
    // On failure the answer is the same as for empty text, not whatever was left in size.
    if (TTF_SizeUTF8(face, utf8.c_str(), &size.x, &size.y) != 0) return {0, TTF_FontHeight(face)};
    return size;
}

Bitmap SdlFontEngine::RenderLine(Font& font, const std::string& utf8, bool bold) {
    // SDL_ttf reports text of zero width as an error, so empty text is answered before it is
    // asked.
    if (utf8.empty()) return {};
    auto& sdlFont = static_cast<SdlFont&>(FontFor(font, utf8));
    SDL_Surface* surface = TTF_RenderUTF8_Blended(sdlFont.Face(bold), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        Log::Error(std::string(kName) + "cannot draw text with '" + sdlFont.Path() + "': " + TTF_GetError());
        return {};
    }
    Bitmap image(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // The source rows are surface->pitch bytes apart and may be padded, while the bitmap's rows
    // are packed at 4 bytes a pixel.
    const int converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                            surface->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), surface->w * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Freed before the result is checked, so both outcomes release it.
    SDL_FreeSurface(surface);
    if (converted != 0) {
        Log::Error(std::string(kName) + "cannot convert drawn text: " + SDL_GetError());
        return {};
    }
    return image;
}

} // namespace engine
