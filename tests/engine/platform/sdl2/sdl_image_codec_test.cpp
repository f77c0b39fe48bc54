/*
 * Checks saving pictures as PNG and decoding PNG and JPEG bytes into RGBA bitmaps. Most tests save
 * a small sample into a folder of their own, read the file back as bytes and compare what Decode
 * returns. Others feed it broken input and expect a failure with a message and an empty picture.
 * The last ones cover threads sharing one codec, and the temporary files a save goes through:
 * leftovers must be cleaned up while those of a running save stay.
 */
#include "TempDir.h"
#include "engine/platform/sdl2/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace engine {
namespace {

// A file that cannot be opened gives an empty vector, which Decode is expected to refuse.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every alpha that matters (clear, barely there, half, opaque), with colour under each.
Bitmap Sample() {
    Bitmap image(5, 3);
    // One alpha per column, so every row holds all five.
    const uint8_t alphas[] = {0, 1, 128, 254, 255};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = image.Pixel(x, y);
            // The largest values stay within a byte: red reaches 177 at x = 4 and blue 88 at x =
            // 4, y = 2. Green runs down 200, 140, 80.
            p[0] = static_cast<uint8_t>(17 + 40 * x);
            p[1] = static_cast<uint8_t>(200 - 60 * y);
            p[2] = static_cast<uint8_t>(x * y * 11);
            p[3] = alphas[x];
        }
    return image;
}

TEST(SdlImageCodec, PngRoundTripKeepsEveryByte) {
    test::TempDir dir;
    SdlImageCodec codec;
    const Bitmap original = Sample();
    std::string error;
    const std::string path = dir.File("sample.png");
    ASSERT_TRUE(codec.SavePng(original, path, error)) << error;

    Bitmap decoded;
    ASSERT_TRUE(codec.Decode(ReadFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, original.width);
    EXPECT_EQ(decoded.height, original.height);
    // Compares colour under alpha 0 as well. Column 0 holds red 17 there, which a codec that
    // multiplies by alpha would lose.
    EXPECT_EQ(decoded.rgba, original.rgba);
    // Written through a temporary file that is gone afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// A palette picture (with a clear entry) decodes through the surface conversion, colours and alpha
// as the palette says.
TEST(SdlImageCodec, PalettePngDecodesWithItsAlpha) {
    // Two pixels of 8-bit palette indices, made with SDL directly because SavePng takes RGBA only.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr);
    // Entry 0 is fully clear and entry 1 opaque; the two pixels below use one each.
    const SDL_Color colours[2] = {{10, 20, 30, 0}, {200, 100, 50, 255}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
    static_cast<uint8_t*>(indexed->pixels)[0] = 0;
    static_cast<uint8_t*>(indexed->pixels)[1] = 1;
    // Far more than a two-pixel PNG needs; the rest is cut off once the written length is known.
    std::vector<uint8_t> bytes(4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument 0 leaves the stream open, since its position is still needed.
    ASSERT_EQ(IMG_SavePNG_RW(indexed, rw, 0), 0) << IMG_GetError();
    // The write position is the length of the PNG. It must be asked for before the stream is
    // closed.
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(indexed);

    SdlImageCodec codec;
    Bitmap decoded;
    std::string error;
    ASSERT_TRUE(codec.Decode(bytes, decoded, error)) << error;
    ASSERT_EQ(decoded.width, 2);
    EXPECT_EQ(decoded.Pixel(0, 0)[3], 0) << "the clear entry";
    EXPECT_EQ(decoded.Pixel(1, 0)[0], 200);
    EXPECT_EQ(decoded.Pixel(1, 0)[1], 100);
    EXPECT_EQ(decoded.Pixel(1, 0)[2], 50);
    EXPECT_EQ(decoded.Pixel(1, 0)[3], 255);
}

TEST(SdlImageCodec, SavingOverAnExistingPictureReplacesIt) {
    test::TempDir dir;
    SdlImageCodec codec;
    std::string error;
    const std::string path = dir.File("p.png");
    // The first picture is 5 by 3, the second 1 by 1, so old content left in place would show in
    // the decoded bytes.
    ASSERT_TRUE(codec.SavePng(Sample(), path, error)) << error;
    Bitmap small(1, 1);
    small.rgba = {1, 2, 3, 4};
    ASSERT_TRUE(codec.SavePng(small, path, error)) << error;
    Bitmap decoded;
    ASSERT_TRUE(codec.Decode(ReadFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, small.rgba);
}

TEST(SdlImageCodec, DecodesJpeg) {
    SdlImageCodec codec;
    Bitmap image;
    std::string error;
    ASSERT_TRUE(
        codec.Decode(ReadFile(BV_SOURCE_DIR "/tests/engine/platform/sdl2/fixtures/solid_16x8.jpg"), image, error))
        << error;
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            // JPEG is lossy, so the fixture's colour may come back a few steps off.
            EXPECT_NEAR(p[0], 200, 4);
            EXPECT_NEAR(p[1], 40, 4);
            EXPECT_NEAR(p[2], 90, 4);
            // JPEG has no alpha, so every pixel must be exactly opaque.
            EXPECT_EQ(p[3], 255);
        }
}

TEST(SdlImageCodec, BytesThatAreNoPictureFailWithAnError) {
    test::TempDir dir;
    SdlImageCodec codec;
    std::string error;
    ASSERT_TRUE(codec.SavePng(Sample(), dir.File("ok.png"), error));
    const std::vector<uint8_t> png = ReadFile(dir.File("ok.png"));
    // The header is whole, but the file ends early.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> corrupt = png;
    // The first 40 bytes stay intact. They cover the 8-byte signature and the 25-byte IHDR chunk,
    // so the size still reads correctly and the damage shows only in the chunks after it.
    for (size_t i = 40; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', 0, 1, 2, 3}},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"truncated PNG", truncated},
        {"corrupt PNG data", corrupt},
        {"BMP header", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap image;
        // Cleared so that a message from the case before cannot stand in for this one.
        error.clear();
        EXPECT_FALSE(codec.Decode(c.bytes, image, error));
        EXPECT_FALSE(error.empty());
        // A failed decode leaves no half-filled picture for a caller to use by mistake.
        EXPECT_TRUE(image.Empty());
    }
}

TEST(SdlImageCodec, SaveFailuresAreReported) {
    test::TempDir dir;
    SdlImageCodec codec;
    std::string error;
    // SavePng does not create missing folders; it fails and names the path.
    EXPECT_FALSE(codec.SavePng(Sample(), dir.File("missing/folder/p.png"), error));
    EXPECT_NE(error.find("missing/folder/p.png"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(codec.SavePng(Bitmap(), dir.File("empty.png"), error));
    EXPECT_FALSE(error.empty());
    Bitmap malformed(2, 2);
    // A 2 by 2 picture needs 16 bytes and now has 15, so the size and the buffer disagree.
    malformed.rgba.pop_back();
    EXPECT_FALSE(codec.SavePng(malformed, dir.File("bad.png"), error));
    // The refused picture leaves no file behind under its final name.
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.png")));
}

// The picture cache encodes and decodes on workers while the main thread does the same.
TEST(SdlImageCodec, WorksOnSeveralThreadsAtOnce) {
    test::TempDir dir;
    SdlImageCodec codec;
    const Bitmap original = Sample();
    std::vector<std::thread> workers;
    // One slot per thread: each writes only its own element, so no lock is needed.
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                std::string error;
                // Each thread keeps to its own file, w0.png to w3.png; what they share is the
                // codec and the folder.
                const std::string path = dir.File("w" + std::to_string(t) + ".png");
                Bitmap decoded;
                if (codec.SavePng(original, path, error) && codec.Decode(ReadFile(path), decoded, error) &&
                    decoded.rgba == original.rgba)
                    ++ok[t];
            }
        });
    // The counters may be read only after every thread has been joined.
    for (auto& w : workers) w.join();
    EXPECT_EQ(ok, std::vector<int>(4, 10));
}

// A kill while saving leaves "<name>.tmp<n>" beside the picture: the start removes those only.
TEST(SdlImageCodec, StaleTemporaryFilesAreRemovedAndNothingElse) {
    test::TempDir dir;
    SdlImageCodec codec;
    std::filesystem::create_directories(dir.File("sub"));
    // These match the pattern: a name, then .tmp, then digits up to the end.
    const char* stale[] = {"DollImage_3.tmp0", "DollImage_3.tmp17", "shot.png.tmp4"};
    // Each misses the pattern in its own way: no .tmp at all, no digits after it, a letter instead
    // of digits, no name before it, or something following the digits. The last one matches but
    // lies in a subfolder, which the clean-up does not enter.
    const char* kept[] = {"DollImage_3", "DollImage_3.tmp", "device_id.tmp", "notes.tmpx",
                          ".tmp5",       "a.tmp5.png",      "store.sqlite",  "sub/DollImage_1.tmp0"};
    for (const char* name : stale) std::ofstream(dir.File(name)) << "half a picture";
    for (const char* name : kept) std::ofstream(dir.File(name)) << "keep";
    // The name matches, but it is a folder, and only files may go.
    std::filesystem::create_directories(dir.File("folder.tmp2"));

    EXPECT_EQ(codec.RemoveStaleTemporaryFiles(dir.Path().string()), 3);
    for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.tmp2")));
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(codec.RemoveStaleTemporaryFiles(dir.File("no-such-folder")), 0);
}

// A clean-up while pictures are being saved takes none of their temporary files.
TEST(SdlImageCodec, CleaningUpNeverBreaksASaveInProgress) {
    test::TempDir dir;
    SdlImageCodec codec;
    const Bitmap original = Sample();
    // Counts the workers still saving; the clean-up loop on the main thread runs until it reaches
    // zero.
    std::atomic<int> running{2};
    std::vector<int> ok(2, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                std::string error;
                // The bool adds 1 for each successful save, so 50 means none failed.
                ok[t] += codec.SavePng(original, dir.File("p" + std::to_string(t) + ".png"), error);
            }
            // Comes after the last save, so clean-up keeps running for as long as any picture is
            // being written.
            --running;
        });
    int removed = 0;
    while (running > 0) removed += codec.RemoveStaleTemporaryFiles(dir.Path().string());
    for (auto& w : workers) w.join();
    EXPECT_EQ(ok, std::vector<int>(2, 50));
    // Nothing was stale here, so any removal would have been a live temporary file.
    EXPECT_EQ(removed, 0);
}

} // namespace
} // namespace engine
