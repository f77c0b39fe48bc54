/*
 * Checks drawing pixel by pixel on a headless renderer: a test draws into a small screen or render
 * target, then reads single pixels back and compares them with colours worked out by hand. The
 * main test runs a table of draw calls, each with a background and a few probes inside and just
 * outside the drawn area. Its source picture has a different colour in every pixel, so a probe
 * tells which source pixel landed there. The rest cover kept scaled copies, render targets and
 * their alpha, clipping, resizing, refused requests and textures that outlive the device.
 */
#include "LogCapture.h"
#include "engine/platform/sdl2/SdlRenderDevice.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Rgba = std::array<int, 4>;

// 4x4, every pixel different: (40 + 50x, 40 + 50y, 10), opaque.
Bitmap Gradient() {
    Bitmap image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = image.Pixel(x, y);
            // The values run 40, 90, 140, 190. Steps of 50 are far above the test tolerances, so
            // neighbours cannot be confused.
            p[0] = static_cast<uint8_t>(40 + 50 * x);
            p[1] = static_cast<uint8_t>(40 + 50 * y);
            p[2] = 10;
            p[3] = 255;
        }
    return image;
}

// Each channel of c must lie in 0 to 255, as it is cut to a byte.
Bitmap Solid(int w, int h, Rgba c) {
    Bitmap image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i) image.Pixel(x, y)[i] = static_cast<uint8_t>(c[i]);
    return image;
}

// The expected colour of source pixel x, y; it has to follow the same formula as Gradient.
Rgba Grad(int x, int y) { return {40 + 50 * x, 40 + 50 * y, 10, 255}; }

std::string Show(Rgba c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]) + ")";
}

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance) {
    // Every channel, alpha included, must be within the tolerance; the first that is not ends the
    // check and shows both colours.
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << Show(actual) << " expected " << Show(expected);
    return ::testing::AssertionSuccess();
}

// The pictures every table case can draw: one to tell positions, one to show tints, one to show
// blending.
struct Textures {
    std::shared_ptr<Texture> gradient, white, halfRed;
};

class HeadlessDevice : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        std::string error;
        device = SdlRenderDevice::CreateHeadless(kSize, kSize, error);
        ASSERT_TRUE(device) << error;
        textures.gradient = device->CreateTexture(Gradient());
        textures.white = device->CreateTexture(Solid(4, 4, {255, 255, 255, 255}));
        textures.halfRed = device->CreateTexture(Solid(4, 4, {255, 0, 0, 128}));
        ASSERT_TRUE(textures.gradient && textures.white && textures.halfRed);
    }

    // Reads one pixel of whatever target is current, which is the screen unless a test has
    // switched.
    Rgba At(int x, int y) {
        const Bitmap image = device->ReadPixels({x, y, 1, 1});
        EXPECT_EQ(image.width, 1);
        // No real colour has negative channels, so a failed read cannot match an expectation, and
        // nothing reads from an empty picture.
        if (image.Empty()) return {-1, -1, -1, -1};
        const uint8_t* p = image.Pixel(0, 0);
        return {p[0], p[1], p[2], p[3]};
    }

    // Draws the whole texture, without rotation; the source rectangle comes from its own size.
    void Draw(const std::shared_ptr<Texture>& t, RectF dst, Color tint = Color::White()) {
        device->DrawTexture(*t, {0, 0, t->Width(), t->Height()}, dst, 0, {}, tint);
    }

    // Declared before the textures, so in this fixture they are released first and the device
    // last.
    std::unique_ptr<SdlRenderDevice> device;
    Textures textures;
};

// A screen position and the colour expected there.
struct Probe {
    int x, y;
    Rgba expected;
};

// One row of the table: clear to the background, run draw, then check each probe.
struct DrawCase {
    const char* name;
    Color background;
    std::function<void(SdlRenderDevice&, const Textures&)> draw;
    std::vector<Probe> probes;
};

TEST_F(HeadlessDevice, DrawsPixelsWhereAndHowAsked) {
    const Rgba black{0, 0, 0, 255}, blue{0, 0, 255, 255};
    const RectI whole{0, 0, 4, 4};
    const std::vector<DrawCase> cases = {
        {"unscaled copy",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Covers 10 to 13 both ways, so 14 and 9 are the first pixels outside.
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 0, {}, Color::White());
         },
         {{10, 10, Grad(0, 0)}, {13, 12, Grad(3, 2)}, {9, 10, black}, {14, 10, black}, {10, 14, black}}},
        {"fractional position snaps without changing the size",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // 10.4 and 9.6 both round to 10. Row 9 and column 14 must stay black, so the picture
             // is not smeared over a fifth line.
             d.DrawTexture(*t.gradient, whole, {10.4f, 9.6f, 4, 4}, 0, {}, Color::White());
         },
         {{10, 10, Grad(0, 0)}, {13, 13, Grad(3, 3)}, {14, 10, black}, {10, 14, black}, {10, 9, black}}},
        {"a size off by float noise is the source size",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // 10.502 rounds to 11 and 3.995 counts as 4, giving columns 11 to 14. Rounding the
             // right edge by itself would turn 14.497 into 14 and lose a column.
             d.DrawTexture(*t.gradient, whole, {10.502f, 10, 3.995f, 4}, 0, {}, Color::White());
         },
         {{10, 10, black}, {11, 10, Grad(0, 0)}, {14, 10, Grad(3, 0)}, {15, 10, black}}},
        {"source sub-rectangle",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Source columns 2 to 3 and rows 1 to 2 land on 5 to 6, so 6, 6 shows source pixel 3,
             // 2.
             d.DrawTexture(*t.gradient, {2, 1, 2, 2}, {5, 5, 2, 2}, 0, {}, Color::White());
         },
         {{5, 5, Grad(2, 1)}, {6, 6, Grad(3, 2)}, {7, 5, black}}},
        {"scaled twice the size",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Each source pixel fills a 2 by 2 block: screen 17 is (17 - 10) / 2, source column
             // 3.
             d.DrawTexture(*t.gradient, whole, {10, 10, 8, 8}, 0, {}, Color::White());
         },
         {{10, 10, Grad(0, 0)}, {17, 17, Grad(3, 3)}, {17, 10, Grad(3, 0)}, {18, 10, black}, {10, 18, black}}},
        // Source pixel k covers screen x = -12 + 8k .. -4 + 8k.
        {"scaled copy crossing the screen's edges keeps its place",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Screen 0 falls in the part of k = 1, which covers -4 to 4, and 8 in that of k = 2.
             // Stretching only the visible part of the source would shift these.
             d.DrawTexture(*t.gradient, whole, {-12, -12, 32, 32}, 0, {}, Color::White());
         },
         {{0, 0, Grad(1, 1)},
          {8, 8, Grad(2, 2)},
          {16, 8, Grad(3, 2)},
          {19, 19, Grad(3, 3)},
          {20, 8, black},
          {8, 20, black}}},
        {"scaled and flipped copy crossing the screen's edge",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Each source pixel is 16 wide. Screen x 0 is 24 into the picture, column 1, which
             // the flip turns into 3 - 1 = 2; x 16 is 40 in, column 2, flipped to 1.
             d.DrawTexture(*t.gradient, whole, {-24, 4, 64, 64}, 0, {}, Color::White(), true, false);
         },
         {{0, 12, Grad(2, 0)}, {16, 12, Grad(1, 0)}, {16, 2, black}}},
        {"scaled copy crossing a clip",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // The clip keeps 4 to 13 both ways. The picture reaches from -12 to 19, so the black
             // probes at 3, 16 and 14 are due to the clip alone.
             d.SetClip(RectI{4, 4, 10, 10});
             d.DrawTexture(*t.gradient, whole, {-12, -12, 32, 32}, 0, {}, Color::White());
             // Clears the clip, so that it cannot reach into the next case.
             d.SetClip(std::nullopt);
         },
         {{8, 8, Grad(2, 2)}, {3, 8, black}, {16, 8, black}, {8, 14, black}}},
        {"scaled copy wholly outside the clip draws nothing",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // The picture ends at 19 and the clip starts at 24, so they share no pixel.
             d.SetClip(RectI{24, 24, 8, 8});
             d.DrawTexture(*t.gradient, whole, {-12, -12, 32, 32}, 0, {}, Color::White());
             d.SetClip(std::nullopt);
         },
         {{26, 26, black}, {8, 8, black}}},
        {"colour tint",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // A tint multiplies each channel: 255 times 0.5 is 127.5, rounded to 128.
             d.DrawTexture(*t.white, whole, {0, 0, 4, 4}, 0, {}, Color(1, 0.5f, 0, 1));
         },
         {{1, 1, {255, 128, 0, 255}}}},
        {"alpha blend over a background",
         Color(0, 0, 1, 1),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Alpha 128 of 255 is about one half: red gives 128 and the blue background keeps
             // 127. The probe at 5, 5 is outside the picture and stays plain blue.
             d.DrawTexture(*t.halfRed, whole, {0, 0, 4, 4}, 0, {}, Color::White());
         },
         {{2, 2, {128, 0, 127, 255}}, {5, 5, blue}}},
        {"alpha tint on an opaque texture blends",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // The texture itself has no transparency, so blending must be switched on by the
             // tint's alpha.
             d.DrawTexture(*t.white, whole, {0, 0, 4, 4}, 0, {}, Color(1, 1, 1, 0.5f));
         },
         {{2, 2, {128, 128, 128, 255}}}},
        {"the same opaque texture untinted again copies",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Leaves grey 128 and a half alpha behind on the texture. If that alpha stuck, the
             // next draw would give about 192 instead of 255.
             d.DrawTexture(*t.white, whole, {0, 0, 4, 4}, 0, {}, Color(1, 1, 1, 0.5f));
             d.DrawTexture(*t.white, whole, {0, 0, 4, 4}, 0, {}, Color::White());
         },
         {{2, 2, {255, 255, 255, 255}}}},
        {"clip rectangle",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // The clip starts at 12 and the picture at 10, so only source columns and rows 2 and
             // 3 show. The fill at 0 to 3 lies wholly outside.
             d.SetClip(RectI{12, 12, 10, 10});
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 0, {}, Color::White());
             d.FillRect({0, 0, 4, 4}, Color(1, 1, 1, 1));
             d.SetClip(std::nullopt);
         },
         {{10, 10, black}, {11, 12, black}, {12, 12, Grad(2, 2)}, {13, 13, Grad(3, 3)}, {1, 1, black}}},
        {"empty clip draws nothing",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // A clip of no size shuts out everything, unlike nullopt, which means no clip at all.
             d.SetClip(RectI{12, 12, 0, 0});
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 0, {}, Color::White());
             d.FillRect({0, 0, 32, 32}, Color(1, 1, 1, 1));
             d.SetClip(std::nullopt);
         },
         {{12, 12, black}, {0, 0, black}}},
        {"flip x",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Screen column 10 + i shows source column 3 - i: column 11 shows 2, while the rows
             // keep their order.
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 0, {}, Color::White(), true, false);
         },
         {{10, 10, Grad(3, 0)}, {13, 10, Grad(0, 0)}, {11, 12, Grad(2, 2)}}},
        {"flip y",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // Rows are mirrored and columns are not: row 11 shows source row 2.
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 0, {}, Color::White(), false, true);
         },
         {{10, 10, Grad(0, 3)}, {10, 13, Grad(0, 0)}, {12, 11, Grad(2, 2)}}},
        {"quarter turn clockwise about the centre",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures& t) {
             // The pivot 2, 2 is the picture's middle, so it turns in place. Source pixel x, y
             // moves to 3 - y, x: the top left goes to the top right and the bottom left to the
             // top left.
             d.DrawTexture(*t.gradient, whole, {10, 10, 4, 4}, 90, {2, 2}, Color::White());
         },
         {{13, 10, Grad(0, 0)}, {10, 10, Grad(0, 3)}, {13, 13, Grad(3, 0)}}},
        {"opaque fill",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures&) {
             // Covers 3 to 6, so 7 and 2 are just outside.
             d.FillRect({3, 3, 4, 4}, Color(0, 1, 0, 1));
         },
         {{3, 3, {0, 255, 0, 255}}, {6, 6, {0, 255, 0, 255}}, {7, 7, black}, {2, 3, black}}},
        {"blended fill",
         Color::Black(),
         [&](SdlRenderDevice& d, const Textures&) {
             // Half white over black gives 128, and the opaque screen stays opaque.
             d.FillRect({0, 0, 8, 8}, Color(1, 1, 1, 0.5f));
         },
         {{4, 4, {128, 128, 128, 255}}}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes out the case before, as all cases share one device.
        device->Clear(c.background);
        c.draw(*device, textures);
        // Pixels are read after Present, so a headless screen must keep its picture through it.
        device->Present();
        // A tolerance of 3 takes in rounding from blending and scaling.
        for (const Probe& p : c.probes) EXPECT_TRUE(Near(At(p.x, p.y), p.expected, 3)) << "at " << p.x << "," << p.y;
    }
}

// Big scaled copies are stretched once and kept: each draw still takes its own tint, and
// another picture at the same place and size is never the kept one.
TEST(SdlRenderDevice, AScaledCopyDrawnAgainTakesEachDrawsTintAndPicture) {
    std::string error;
    auto device = SdlRenderDevice::CreateHeadless(128, 128, error);
    ASSERT_TRUE(device) << error;
    auto gradient = device->CreateTexture(Gradient());
    auto white = device->CreateTexture(Solid(4, 4, {255, 255, 255, 255}));
    auto halfRed = device->CreateTexture(Solid(4, 4, {255, 0, 0, 128}));
    // The draws run in order on one device, so each meets whatever copies the earlier ones left.
    struct Draw {
        const char* name;
        std::shared_ptr<Texture> texture;
        Color tint;
        Rgba at20; // the pixel at 20,20 (source pixel 0,0 of a 4 -> 80 stretch from 10,10)
    };
    // The gradient's first pixel is 40, 40, 10. The tint without green makes it 40, 0, 10, and
    // half alpha over black makes it 20, 20, 5. The white and red pictures use the same
    // rectangles, so a copy looked up by place and size alone would show the gradient instead.
    const Draw draws[] = {
        {"first draw", gradient, Color::White(), Grad(0, 0)},
        {"again", gradient, Color::White(), Grad(0, 0)},
        {"tinted", gradient, Color(1, 0, 1, 1), {40, 0, 10, 255}},
        {"half transparent", gradient, Color(1, 1, 1, 0.5f), {20, 20, 5, 255}},
        {"another picture", white, Color::White(), {255, 255, 255, 255}},
        {"a transparent picture", halfRed, Color::White(), {128, 0, 0, 255}},
        {"the first again", gradient, Color::White(), Grad(0, 0)},
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        device->Clear(Color::Black());
        // The stretch is 20 to 1, so the screen pixels 10 to 29 all come from source pixel 0.
        device->DrawTexture(*d.texture, {0, 0, 4, 4}, {10, 10, 80, 80}, 0, {}, d.tint);
        device->Present();
        const Bitmap px = device->ReadPixels({20, 20, 1, 1});
        ASSERT_FALSE(px.Empty());
        const uint8_t* p = px.Pixel(0, 0);
        EXPECT_TRUE(Near({p[0], p[1], p[2], p[3]}, d.at20, 3));
        // The copy ends at 89, so 95 must be untouched black, with no tolerance.
        const Bitmap outside = device->ReadPixels({95, 95, 1, 1});
        EXPECT_TRUE(
            Near({outside.Pixel(0, 0)[0], outside.Pixel(0, 0)[1], outside.Pixel(0, 0)[2], 255}, {0, 0, 0, 255}, 0));
    }
}

// A screen whose scaled copies overflow the kept budget (a close-up) keeps the copies it drew and
// stretches the rest as it draws them: drawing it again makes no copy, where giving up the oldest
// for each new one remade every copy on every frame.
TEST(SdlRenderDevice, CopiesOverflowingTheBudgetAreNotRemadeEveryFrame) {
    std::string error;
    auto device = SdlRenderDevice::CreateHeadless(2048, 2048, error);
    ASSERT_TRUE(device) << error;
    auto gradient = device->CreateTexture(Gradient());
    // Five copies of about 11 MB each: more than the budget holds together.
    auto drawScreen = [&] {
        device->Clear(Color::Black());
        // Each width is one less than the last, 2000 down to 1996, so no two draws can share a
        // copy. At four bytes a pixel the first takes 2000 x 1400 x 4 = 11.2 million bytes, and
        // all five about 56 million.
        for (int i = 0; i < 5; ++i)
            device->DrawTexture(*gradient, {0, 0, 4, 4}, {0, 0, 2000.f - static_cast<float>(i), 1400}, 0, {},
                                Color(1, 1, 1, 0.999f));
        device->Present();
    };
    drawScreen();
    // The count after one frame is the baseline; it holds the copies made, not the draws.
    const uint64_t made = device->ScaledCopiesMade();
    // Above zero shows that copies are kept at all, so the equality below is not met by a device
    // that never makes one.
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, 5u) << "not all of them fit";
    for (int frame = 0; frame < 3; ++frame) drawScreen();
    // Three more frames with 15 draws add nothing to the count.
    EXPECT_EQ(device->ScaledCopiesMade(), made);
    // Column 1990 lies inside all five copies, the narrowest being 1996 wide.
    const Bitmap px = device->ReadPixels({1990, 10, 1, 1});
    ASSERT_FALSE(px.Empty());
    EXPECT_NE(px.Pixel(0, 0)[0] + px.Pixel(0, 0)[1] + px.Pixel(0, 0)[2], 0) << "the copies not kept are drawn too";
}

TEST_F(HeadlessDevice, RenderTargetIsDrawnIntoReadBackAndDrawn) {
    auto target = device->CreateRenderTarget(8, 6);
    ASSERT_TRUE(target);
    device->SetRenderTarget(target.get());
    // While a target is set, the output size is the target's and not the screen's.
    EXPECT_EQ(device->OutputSize(), (Vec2i{8, 6}));
    device->Clear(Color(0, 1, 0, 1));
    Draw(textures.gradient, {0, 0, 4, 4});
    // Unscaled opaque copies must be exact, hence tolerance 0.
    EXPECT_TRUE(Near(At(3, 3), Grad(3, 3), 0));
    // Outside the 4 by 4 picture, so the clear colour shows: clearing and drawing both went to the
    // target.
    EXPECT_TRUE(Near(At(5, 5), {0, 255, 0, 255}, 0));

    // Null goes back to the screen.
    device->SetRenderTarget(nullptr);
    EXPECT_EQ(device->OutputSize(), (Vec2i{kSize, kSize}));
    device->Clear(Color::Black());
    // The target is drawn like any texture and covers 4 to 11 by 4 to 9. Its first pixel shows at
    // 4, 4, its last at 11, 9, and 12, 4 is just past it.
    Draw(target, {4, 4, 8, 6});
    EXPECT_TRUE(Near(At(4, 4), Grad(0, 0), 0));
    EXPECT_TRUE(Near(At(11, 9), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(12, 4), {0, 0, 0, 255}, 0));
}

// What is drawn on a transparent target reads back as straight alpha, as a PNG of it must be.
TEST_F(HeadlessDevice, TransparentTargetReadsBackStraightAlpha) {
    auto target = device->CreateRenderTarget(4, 4);
    ASSERT_TRUE(target);
    device->SetRenderTarget(target.get());
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 0}, 0)) << "a new target starts transparent";

    // Over nothing, half-clear red must keep its full 255 with alpha 128. Colour multiplied by
    // alpha would read back as 128.
    Draw(textures.halfRed, {0, 0, 4, 4});
    EXPECT_TRUE(Near(At(1, 1), {255, 0, 0, 128}, 3));

    // Half blue over half red: alpha 0.75, colour one third red, two thirds blue.
    auto halfBlue = device->CreateTexture(Solid(4, 4, {0, 0, 255, 128}));
    // The top adds 0.5 and the bottom shows through with 0.5 x 0.5 = 0.25. Divided by 0.75, blue
    // gets 170 and red 85, and the alpha comes to 191.
    Draw(halfBlue, {0, 0, 4, 4});
    EXPECT_TRUE(Near(At(1, 1), {85, 0, 170, 191}, 4));

    // Clear replaces the pixels, alpha included; blended over the earlier drawing, the result
    // would not be plain half-clear red.
    device->Clear(Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(Near(At(2, 2), {255, 0, 0, 128}, 2));
}

TEST_F(HeadlessDevice, ClipIsResetBySwitchingTarget) {
    // Allows one pixel only, so any later drawing at 3, 3 shows that the clip is gone.
    device->SetClip(RectI{0, 0, 1, 1});
    auto target = device->CreateRenderTarget(4, 4);
    device->SetRenderTarget(target.get());
    device->FillRect({0, 0, 4, 4}, Color(1, 0, 0, 1));
    EXPECT_TRUE(Near(At(3, 3), {255, 0, 0, 255}, 0));
    // The way back resets it too: the screen's old clip does not return.
    device->SetRenderTarget(nullptr);
    device->Clear(Color::Black());
    device->FillRect({0, 0, 4, 4}, Color(1, 0, 0, 1));
    EXPECT_TRUE(Near(At(3, 3), {255, 0, 0, 255}, 0));
}

TEST_F(HeadlessDevice, ReleasingTheCurrentTargetDrawsOnTheScreenAgain) {
    auto target = device->CreateRenderTarget(4, 4);
    device->SetRenderTarget(target.get());
    // The target is released while it is still current, so the device must let go of it by itself.
    target.reset();
    EXPECT_EQ(device->OutputSize(), (Vec2i{kSize, kSize}));
    device->Clear(Color(0, 0, 1, 1));
    // The point lies beyond the 4 by 4 target, so the blue can only have been drawn on the screen.
    EXPECT_TRUE(Near(At(20, 20), {0, 0, 255, 255}, 0));
}

TEST_F(HeadlessDevice, ResizeKeepsTexturesAndChangesTheScreen) {
    // The textures were made in SetUp, before the resize, and are drawn below without being made
    // again.
    ASSERT_TRUE(device->Resize(64, 48));
    EXPECT_EQ(device->OutputSize(), (Vec2i{64, 48}));
    EXPECT_EQ(device->ScreenSize(), (Vec2i{64, 48}));
    device->Clear(Color::Black());
    // The place 50, 40 lies outside the old 32 by 32 screen.
    Draw(textures.gradient, {50, 40, 4, 4});
    EXPECT_TRUE(Near(At(50, 40), Grad(0, 0), 0));
    EXPECT_TRUE(Near(At(53, 43), Grad(3, 3), 0));
    const Bitmap all = device->ReadPixels({0, 0, 64, 48});
    EXPECT_EQ(all.width, 64);
    EXPECT_EQ(all.height, 48);

    // Starts here so that only the refused resize is counted.
    test::LogCapture log;
    EXPECT_FALSE(device->Resize(0, 10));
    // A refused resize leaves the former size in force.
    EXPECT_EQ(device->OutputSize(), (Vec2i{64, 48}));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(HeadlessDevice, ReadPixelsKeepsToTheTarget) {
    device->Clear(Color(1, 1, 1, 1));
    // The rectangle runs from -2 to 2, of which 0 to 2 is on the screen, so 3 by 3 pixels come
    // back and not 5 by 5.
    const Bitmap corner = device->ReadPixels({-2, -2, 5, 5});
    EXPECT_EQ(corner.width, 3);
    EXPECT_EQ(corner.height, 3);
    // Only columns 30 and 31 exist on a screen 32 wide.
    const Bitmap edge = device->ReadPixels({30, 0, 10, 1});
    EXPECT_EQ(edge.width, 2);
    // A rectangle with no pixel on the screen gives an empty picture, as does one without size.
    EXPECT_TRUE(device->ReadPixels({40, 40, 5, 5}).Empty());
    EXPECT_TRUE(device->ReadPixels({0, 0, 0, 0}).Empty());
}

TEST_F(HeadlessDevice, BadRequestsAreRefusedWithAnError) {
    test::LogCapture log;
    Bitmap malformed(4, 4);
    // A 4 by 4 picture needs 64 bytes, so 10 do not match its size.
    malformed.rgba.resize(10);
    EXPECT_EQ(device->CreateTexture(malformed), nullptr);
    EXPECT_EQ(device->CreateTexture(Bitmap()), nullptr);
    EXPECT_EQ(device->CreateRenderTarget(0, 4), nullptr);
    auto plain = device->CreateTexture(Gradient());
    // A plain texture was not made as a render target, so it is refused and the screen stays
    // current.
    device->SetRenderTarget(plain.get());
    EXPECT_EQ(device->OutputSize(), (Vec2i{kSize, kSize}));
    // One line each for the malformed picture, the empty one, the target without width and the
    // plain texture used as a target.
    EXPECT_EQ(log.errors.size(), 4u);

    std::string error;
    // Without a device yet, the reason comes back in the string.
    EXPECT_EQ(SdlRenderDevice::CreateHeadless(0, 100, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SdlRenderDevice, TexturesOutlivingTheDeviceAreReleasedSafely) {
    std::string error;
    auto device = SdlRenderDevice::CreateHeadless(8, 8, error);
    ASSERT_TRUE(device) << error;
    auto texture = device->CreateTexture(Gradient());
    auto target = device->CreateRenderTarget(4, 4);
    // Makes the target current, so the device is destroyed while it is still drawing into it.
    device->SetRenderTarget(target.get());
    device.reset();
    // The size is still known when the device is gone.
    EXPECT_EQ(texture->Width(), 4);
    texture.reset();
    target.reset();
}

} // namespace
} // namespace engine
