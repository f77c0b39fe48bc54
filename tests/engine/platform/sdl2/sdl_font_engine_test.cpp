/*
 * Checks text measuring and drawing against fonts installed on the system. Open yields shared
 * fonts, which Measure and RenderLine then take together with a line of UTF-8 and a bold flag. The
 * checks compare results with each other, such as measured against drawn size, and not with stored
 * pictures, so they don't depend on exact glyph shapes. The fallback test uses a second engine
 * without fallback fonts as its yardstick.
 */
#include "LogCapture.h"
#include "engine/platform/sdl2/SdlFontEngine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Serves as the face that lacks Cyrillic in the fallback test.
constexpr const char* kComicBold = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"; // Latin only

class SdlFontEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is in pixels, as PixelSize later confirms.
        font = fonts.Open(kDejaVu, 24);
        ASSERT_TRUE(font) << "DejaVu Sans is installed by scripts/install_deps.sh";
    }
    SdlFontEngine fonts;
    std::shared_ptr<Font> font;
};

// Counts pixels with any alpha. With no such pixel allWhite stays true, so callers should look at
// the count as well.
int CountInked(const Bitmap& image, bool& allWhite) {
    int inked = 0;
    allWhite = true;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            // A clear pixel's colour is never seen, so it does not count against allWhite.
            if (p[3] == 0) continue;
            ++inked;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) allWhite = false;
        }
    return inked;
}

TEST_F(SdlFontEngineTest, RendersWhiteGlyphsOfTheMeasuredSize) {
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const Vec2i size = fonts.Measure(*font, "Hi ★", bold);
        EXPECT_GT(size.x, 0);
        EXPECT_GT(size.y, 0);
        const Bitmap line = fonts.RenderLine(*font, "Hi ★", bold);
        // Layout relies on Measure, so a drawn line must fill exactly the measured box.
        EXPECT_EQ(line.width, size.x);
        EXPECT_EQ(line.height, size.y);
        bool allWhite = false;
        // Guards the white check below, which a blank picture would pass too.
        EXPECT_GT(CountInked(line, allWhite), 20);
        EXPECT_TRUE(allWhite) << "glyphs are white so that a tint colours them";
    }
    EXPECT_EQ(font->PixelSize(), 24);
    EXPECT_GE(font->LineHeight(), 24);
}

TEST_F(SdlFontEngineTest, BoldIsHeavierThanRegular) {
    bool allWhite = false;
    const int regular = CountInked(fonts.RenderLine(*font, "Hi ★", false), allWhite);
    const int bold = CountInked(fonts.RenderLine(*font, "Hi ★", true), allWhite);
    EXPECT_GT(bold, regular);
    EXPECT_GE(fonts.Measure(*font, "Hi ★", true).x, fonts.Measure(*font, "Hi ★", false).x);
    // Switching back and forth keeps each style's own result.
    EXPECT_EQ(CountInked(fonts.RenderLine(*font, "Hi ★", false), allWhite), regular);
}

TEST_F(SdlFontEngineTest, OpenedFontsAreCachedPerPathAndSize) {
    // Equal pointers: the second Open returns the very font that SetUp holds.
    EXPECT_EQ(fonts.Open(kDejaVu, 24), font);
    auto larger = fonts.Open(kDejaVu, 48);
    ASSERT_TRUE(larger);
    EXPECT_NE(larger, font);
    EXPECT_GT(fonts.Measure(*larger, "Hi", false).x, fonts.Measure(*font, "Hi", false).x);
}

TEST_F(SdlFontEngineTest, EmptyTextIsOneLineHighAndDrawsNothing) {
    const Vec2i size = fonts.Measure(*font, "", false);
    EXPECT_EQ(size.x, 0);
    // The height is kept so that an empty line still takes up its row in a layout.
    EXPECT_GT(size.y, 0);
    // No width means no pixels, and the result is an empty Bitmap despite the height.
    EXPECT_TRUE(fonts.RenderLine(*font, "", false).Empty());
}

TEST_F(SdlFontEngineTest, FontsThatCannotOpenGiveNullAndOneErrorLine) {
    test::LogCapture log;
    EXPECT_EQ(fonts.Open("/no/such/font.ttf", 24), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    // The line names the path, so the log tells which font is missing.
    EXPECT_NE(log.errors[0].find("/no/such/font.ttf"), std::string::npos);
    EXPECT_EQ(fonts.Open(kDejaVu, 0), nullptr);
    // This file exists but is a picture, so the failure comes from its content and not from its
    // path.
    EXPECT_EQ(fonts.Open(BV_SOURCE_DIR "/tests/engine/platform/sdl2/fixtures/solid_16x8.jpg", 24), nullptr);
    // The missing file, the zero size and the picture each add one line.
    EXPECT_EQ(log.errors.size(), 3u);
}

TEST(SdlFontEngine, FontsOutliveTheEngine) {
    // Declared outside the inner scope so that it is still held when its engine is destroyed.
    std::shared_ptr<Font> font;
    {
        SdlFontEngine fonts;
        font = fonts.Open(kDejaVu, 12);
        ASSERT_TRUE(font);
    }
    EXPECT_EQ(font->PixelSize(), 12);
    EXPECT_GT(font->LineHeight(), 0);
    SdlFontEngine again;
    // An engine that did not open the font can draw with it too.
    EXPECT_FALSE(again.RenderLine(*font, "still drawn", false).Empty());
}

// A display face without Cyrillic draws a Russian line in the bold fallback; a line it can draw stays its own.
TEST(SdlFontEngine, LinesWithLettersTheFontLacksUseTheFallback) {
    // The plain engine has no fallback set, so its widths show what each face gives by itself.
    SdlFontEngine plain, withFallback;
    // The regular fallback comes first, then the bold one.
    withFallback.SetFallbackFonts(kDejaVu, kDejaVuBold);
    auto comicPlain = plain.Open(kComicBold, 40);
    auto comic = withFallback.Open(kComicBold, 40);
    auto dejaVuBold = plain.Open(kDejaVuBold, 40);
    ASSERT_TRUE(comicPlain && comic && dejaVuBold)
        << "fonts-comic-neue and fonts-dejavu-core are installed by scripts/install_deps.sh";
    struct Case {
        const char* text;
        bool fallsBack;
    };
    // The last case mixes scripts: one letter the face lacks sends the whole line to the fallback,
    // Latin part included.
    for (const Case c : {Case{"Choose a girl", false}, Case{"Выбери девочку", true}, Case{"Elige una niña", false},
                         Case{"Wähle ein Mädchen", false}, Case{"Lily & Лёва", true}}) {
        SCOPED_TRACE(c.text);
        const Vec2i got = withFallback.Measure(*comic, c.text, false);
        // Comic Neue Bold is a bold face in itself, so its fallback is DejaVu Sans Bold although
        // every call passes false for bold.
        const Vec2i expected =
            c.fallsBack ? plain.Measure(*dejaVuBold, c.text, false) : plain.Measure(*comicPlain, c.text, false);
        // Widths tell the two faces apart, so an equal width shows which one was used.
        EXPECT_EQ(got.x, expected.x);
        EXPECT_EQ(withFallback.RenderLine(*comic, c.text, false).width, expected.x);
    }
    // Malformed UTF-8 is neither read past its end nor taken for a letter the font lacks.
    for (const std::string& bad : {std::string("ok\xD0"), std::string("\xF0\x9F"),
                                   std::string("a\xFF"
                                               "b")})
        EXPECT_EQ(withFallback.Measure(*comic, bad, false).x, plain.Measure(*comicPlain, bad, false).x);
}

} // namespace
} // namespace engine
