#pragma once
// Text through SDL_ttf: anti-aliased white glyphs on transparent, tinted when drawn.
// Opened fonts are cached per (path, pixel size) for the engine's life; bold is a second face of
// the same file with SDL_ttf's bold style, so that switching between the two never flushes a
// glyph cache. Fonts handed out stay usable after the engine is gone. Main thread only.
// A line with letters its font lacks is measured and drawn whole in the fallback font of the same
// pixel size (the bold fallback for files named "...Bold..."), when that font has them all.
#include "engine/platform/FontEngine.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

struct TtfLibrary;

class SdlFontEngine final : public IFontEngine {
public:
    SdlFontEngine();
    ~SdlFontEngine() override;
    SdlFontEngine(const SdlFontEngine&) = delete;
    SdlFontEngine& operator=(const SdlFontEngine&) = delete;

    std::shared_ptr<Font> Open(const std::string& path, int pixelSize) override;
    // Font must come from an SdlFontEngine. Empty text measures 0 wide and one line high.
    Vec2i Measure(Font& font, const std::string& utf8, bool bold) override;
    // Font must come from an SdlFontEngine. Empty text (or text SDL_ttf cannot draw) gives an
    // empty image; the latter also logs an error line.
    Bitmap RenderLine(Font& font, const std::string& utf8, bool bold) override;
    void SetFallbackFonts(const std::string& regularPath, const std::string& boldPath) override;

private:
    // The font a line is drawn with: its own, or its fallback when only that has every letter.
    Font& FontFor(Font& font, const std::string& utf8);
    std::string _fallbackRegular, _fallbackBold;
    std::shared_ptr<TtfLibrary> _library;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> _fonts;
};

} // namespace engine
