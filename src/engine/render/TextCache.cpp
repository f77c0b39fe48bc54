/*
 * Turns text into wrapped lines with one texture each and keeps the result under a key made of
 * everything that affects it. Layout returns a kept block or builds one through GetFont, Wrap and
 * the font engine; Measure takes the same path but creates no bitmaps and stores no block. Each
 * use stamps a block with the current frame number, and EndFrame advances that number and drops
 * blocks whose stamp is too old. Fonts stay for the life of the cache.
 */
#include "engine/render/TextCache.h"

#include "engine/assets/Resources.h"
#include "engine/platform/FontEngine.h"

namespace engine {

namespace {
// EndFrame looks only at every 60th frame, so a block goes 121 to 180 frames after its last use:
// one last used at frame 0 survives the sweep at 120 and goes at 180.
constexpr uint64_t kKeepFrames = 120;

// Splits UTF-8 text into words and the spaces between them, keeping explicit line breaks.
std::vector<std::string> Paragraphs(const std::string& text) {
    // Starts with one empty line, so empty text still takes up a line and "a\n" gives two.
    // Splitting by bytes is fine for UTF-8, where a newline byte is never part of a longer
    // character.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
} // namespace

TextCache::TextCache(IFontEngine* fonts, Resources& resources, IRenderDevice* device)
    : _fonts(fonts), _resources(resources), _device(device) {}

std::shared_ptr<Font> TextCache::GetFont(const std::string& file, int size) {
    const std::string key = file + "#" + std::to_string(size);
    if (auto it = _fontCache.find(key); it != _fontCache.end()) return it->second;
    auto f = _resources.LoadFont(file, size);
    // A null result is kept too, so a font that failed to load is not asked for again.
    _fontCache[key] = f;
    return f;
}

// Greedy wrapping; the callers have already checked that _fonts is not null. At 10 pixels a
// character and maxWidth 100, "one two three" becomes "one two" and "three". A paragraph that fits
// is kept as it is, spaces included.
std::vector<std::string> TextCache::Wrap(Font& font, bool bold, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    for (const std::string& para : Paragraphs(text)) {
        if (maxWidth <= 0 || _fonts->Measure(font, para, bold).x <= maxWidth) {
            lines.push_back(para);
            continue;
        }
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t j = para.find(' ', i);
            if (j == std::string::npos) j = para.size();
            const std::string word = para.substr(i, j - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than maxWidth is not split: on an empty line it is accepted whatever
            // its width, and the line sticks out.
            if (!line.empty() && _fonts->Measure(font, candidate, bold).x > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = j + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

Vec2i TextCache::Measure(const std::string& fontFile, int pixelSize, bool bold, const std::string& text, int maxWidth) {
    if (!_fonts || pixelSize <= 0) return {0, 0};
    auto font = GetFont(fontFile, pixelSize);
    if (!font) return {0, 0};
    Vec2i size{0, 0};
    const auto lines = Wrap(*font, bold, text, maxWidth);
    // The width comes from the font's measuring here, but from the rendered bitmaps in Layout.
    for (const auto& l : lines) size.x = std::max(size.x, _fonts->Measure(*font, l, bold).x);
    size.y = static_cast<int>(lines.size()) * font->LineHeight();
    return size;
}

const TextBlock* TextCache::Layout(const std::string& fontFile, int pixelSize, bool bold, const std::string& text,
                                   int maxWidth) {
    if (!_fonts || !_device || pixelSize <= 0) return nullptr;
    // The text goes last because it may contain the separator itself.
    const std::string key = fontFile + "|" + std::to_string(pixelSize) + "|" + (bold ? "b" : "") + "|" +
                            std::to_string(maxWidth) + "|" + text;
    if (auto it = _blocks.find(key); it != _blocks.end()) {
        it->second.lastUsed = _frame;
        return &it->second.block;
    }
    auto font = GetFont(fontFile, pixelSize);
    if (!font) return nullptr;
    Entry e;
    e.lastUsed = _frame;
    e.block.lineHeight = font->LineHeight();
    for (const auto& line : Wrap(*font, bold, text, maxWidth)) {
        TextLine tl;
        // An empty line gets no texture but is still added, so it counts towards the block's
        // height.
        if (!line.empty()) {
            Bitmap img = _fonts->RenderLine(*font, line, bold);
            if (!img.Empty()) {
                tl.size = {img.width, img.height};
                tl.texture = _device->CreateTexture(img);
            }
        }
        e.block.size.x = std::max(e.block.size.x, tl.size.x);
        e.block.lines.push_back(std::move(tl));
    }
    e.block.size.y = static_cast<int>(e.block.lines.size()) * e.block.lineHeight;
    auto [it, inserted] = _blocks.emplace(key, std::move(e));
    // Pointers into an unordered_map survive later insertions, so the block stays valid until a
    // sweep in EndFrame erases it.
    return &it->second.block;
}

void TextCache::EndFrame() {
    ++_frame;
    if (_frame % 60 != 0) return;
    for (auto it = _blocks.begin(); it != _blocks.end();) {
        if (_frame - it->second.lastUsed > kKeepFrames)
            it = _blocks.erase(it);
        else
            ++it;
    }
}

} // namespace engine
