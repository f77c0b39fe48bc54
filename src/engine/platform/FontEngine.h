#pragma once
// Text rasterising door (TrueType/OpenType fonts).
#include "engine/core/Math.h"
#include "engine/platform/Image.h"

#include <memory>
#include <string>

namespace engine {

class Font {
public:
    virtual ~Font() = default;
    [[nodiscard]] virtual int PixelSize() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;
};

class IFontEngine {
public:
    virtual ~IFontEngine() = default;
    // Opens a font file at a pixel size; nullptr (and an error-log line) when it cannot.
    virtual std::shared_ptr<Font> Open(const std::string& path, int pixelSize) = 0;
    // Width and height in pixels of one line of UTF-8 text.
    virtual Vec2i Measure(Font& font, const std::string& utf8, bool bold) = 0;
    // Renders one line of UTF-8 text in white on transparent (tinted when drawn).
    virtual Bitmap RenderLine(Font& font, const std::string& utf8, bool bold) = 0;
    // Fonts to draw a line in when its own font lacks some of its letters (a display face without
    // Cyrillic, say): one for regular faces, one for bold faces. Empty paths: no fallback.
    virtual void SetFallbackFonts(const std::string& regularPath, const std::string& boldPath) {
        (void)regularPath;
        (void)boldPath;
    }
};

} // namespace engine
