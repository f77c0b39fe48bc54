#pragma once
// Laid-out and rasterised text, kept between frames: a label costs its rasterising once.
#include "engine/core/Math.h"
#include "engine/platform/RenderDevice.h"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class IFontEngine;
class Font;
class Resources;

struct TextLine {
    std::shared_ptr<Texture> texture; // null for an empty line
    Vec2i size;
};

struct TextBlock {
    std::vector<TextLine> lines;
    int lineHeight = 0;
    Vec2i size; // whole block
};

class TextCache {
public:
    TextCache(IFontEngine* fonts, Resources& resources, IRenderDevice* device);
    // Lines of `text` broken to fit `maxWidth` pixels (0: no wrapping), rasterised at `pixelSize`.
    const TextBlock* Layout(const std::string& fontFile, int pixelSize, bool bold, const std::string& text,
                            int maxWidth);
    // Measures without rasterising: block size in pixels.
    Vec2i Measure(const std::string& fontFile, int pixelSize, bool bold, const std::string& text, int maxWidth);
    // Forgets blocks unused for a while (called once per frame).
    void EndFrame();

private:
    std::vector<std::string> Wrap(Font& font, bool bold, const std::string& text, int maxWidth);
    std::shared_ptr<Font> GetFont(const std::string& file, int size);
    IFontEngine* _fonts;
    Resources& _resources;
    IRenderDevice* _device;
    struct Entry {
        TextBlock block;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> _blocks;
    std::unordered_map<std::string, std::shared_ptr<Font>> _fontCache;
    uint64_t _frame = 0;
};

} // namespace engine
