// Packaged pictures are decoded when first needed and give their memory back once drawn.
#include "engine/assets/Sprite.h"
#include "engine/core/Time.h"
#include "support/CountingRenderDevice.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// 4x2: alpha 0, 60, 120, 180 on the top row, 255 below; or opaque everywhere.
struct Loaded {
    // Atomic because a prefetch runs the loader on a worker thread while the test thread reads the
    // count.
    std::atomic<int> decodes{0};
    // Not atomic, so it is read only after TextureFor has returned with the decoded picture.
    std::thread::id decodedOn;
    bool opaque = false, fails = false;
    SpritePage::Loader Loader() {
        // Captures this, so a Loaded must outlive the pages that use its loader; the tests declare
        // it before them.
        return [this](Bitmap& out, std::string& error) {
            ++decodes;
            decodedOn = std::this_thread::get_id();
            // The comma sets the error text and then returns false. The attempt has been counted
            // by then, which shows whether a failed decode is tried again.
            if (fails) return error = "broken", false;
            out = Bitmap(4, 2);
            for (int x = 0; x < 4; ++x) {
                out.Pixel(x, 0)[3] = static_cast<uint8_t>(opaque ? 255 : 60 * x);
                out.Pixel(x, 1)[3] = 255;
            }
            return true;
        };
    }
};

struct AlphaProbe {
    int x, y, alpha;
};
// The last three lie just outside the 4x2 picture, right, below and left, where alpha must read 0.
// The second one, (2, 0), is the 60 * 2 = 120 pixel that tells the two kinds of picture apart.
const AlphaProbe kProbes[] = {{0, 0, 0}, {2, 0, 120}, {3, 0, 180}, {1, 1, 255}, {4, 0, 0}, {0, 2, 0}, {-1, 0, 0}};

TEST(SpritePage, DecodesWhenFirstNeededAndFreesThePixelsOnceUploaded) {
    enginetest::CountingRenderDevice device{{4, 2}};
    Loaded l;
    SpritePage page("p.png", l.Loader());
    EXPECT_EQ(l.decodes, 0) << "nothing is decoded before it is needed";
    ASSERT_NE(page.TextureFor(device), nullptr);
    EXPECT_EQ(l.decodes, 1);
    EXPECT_FALSE(page.HoldsPixels());
    // The texture is there already, so this call must not decode.
    page.TextureFor(device);
    EXPECT_EQ(l.decodes, 1);
    for (const AlphaProbe& p : kProbes) EXPECT_EQ(page.AlphaAt(p.x, p.y), p.alpha) << p.x << "," << p.y;
    EXPECT_EQ(l.decodes, 2) << "the first alpha test after the upload decodes once more";
    EXPECT_FALSE(page.HoldsPixels());
    // The second pass must be answered from what the page kept of the first one, which is not the
    // pixels.
    for (const AlphaProbe& p : kProbes) EXPECT_EQ(page.AlphaAt(p.x, p.y), p.alpha) << p.x << "," << p.y;
    EXPECT_EQ(l.decodes, 2);
}

TEST(SpritePage, AlphaTestedBeforeAndAfterTheUploadTheSame) {
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "with transparency");
        enginetest::CountingRenderDevice device{{4, 2}};
        Loaded l;
        l.opaque = opaque;
        SpritePage page("p.png", l.Loader());
        std::vector<int> before, after;
        // With no texture made yet, the first probe decodes the picture and the page keeps the
        // pixels for the upload. That saves the second decode needed when the upload comes first.
        for (const AlphaProbe& p : kProbes) before.push_back(page.AlphaAt(p.x, p.y));
        page.TextureFor(device);
        for (const AlphaProbe& p : kProbes) after.push_back(page.AlphaAt(p.x, p.y));
        EXPECT_EQ(before, after);
        EXPECT_EQ(l.decodes, 1) << "pixels decoded for an alpha test serve the upload";
        EXPECT_EQ(before[1], opaque ? 255 : 120);
    }
}

TEST(SpritePage, AnIdleTextureGoesAndComesBackWhenDrawnAgain) {
    enginetest::CountingRenderDevice device{{4, 2}};
    Loaded l;
    SpritePage page("p.png", l.Loader());
    page.TextureFor(device);
    const double drawn = Time::UnscaledTime();
    // A texture goes only if it was last drawn before the time given, so the very same time keeps
    // it.
    EXPECT_FALSE(page.ReleaseTextureIfIdle(drawn)) << "drawn at that time: not idle";
    EXPECT_TRUE(page.ReleaseTextureIfIdle(drawn + 1));
    EXPECT_FALSE(page.HoldsTexture());
    EXPECT_EQ(page.AlphaAt(2, 0), 120);
    ASSERT_NE(page.TextureFor(device), nullptr);
    // One decode for the first texture and one for the alpha test after the release; the second
    // texture is made from the pixels of that alpha test.
    EXPECT_EQ(l.decodes, 2);
}

TEST(SpritePage, APictureThatCannotBeDecodedIsTriedOnceAndDrawsNothing) {
    enginetest::CountingRenderDevice device{{4, 2}};
    Loaded l;
    l.fails = true;
    SpritePage page("p.png", l.Loader());
    EXPECT_EQ(page.TextureFor(device), nullptr);
    // The good picture has alpha 255 at this place, so 0 shows that the failed page holds nothing.
    EXPECT_EQ(page.AlphaAt(1, 1), 0);
    EXPECT_EQ(page.TextureFor(device), nullptr);
    // Three calls needed the picture, but the failure of the first is remembered.
    EXPECT_EQ(l.decodes, 1);
}

TEST(SpritePage, APictureMadeAtRunTimeKeepsItsPixels) {
    enginetest::CountingRenderDevice device{{4, 2}};
    auto image = std::make_shared<Bitmap>(4, 2);
    image->Pixel(2, 0)[3] = 77;
    auto sprite = Sprite::FromImage("portrait", image);
    sprite->page->TextureFor(device);
    // FromImage gets only the picture itself, with no loader to decode it again, so the pixels
    // stay and the texture is not released even after 100 idle seconds.
    EXPECT_TRUE(sprite->page->HoldsPixels());
    EXPECT_FALSE(sprite->page->ReleaseTextureIfIdle(Time::UnscaledTime() + 100));
    EXPECT_EQ(sprite->AlphaAt(2, 0), 77);
}

TEST(SpritePage, APrefetchDecodesOnAWorkerForTheFirstDrawOrGoesWhenNeverDrawn) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "never drawn");
        enginetest::CountingRenderDevice device{{4, 2}};
        Loaded l;
        SpritePage page("p.png", l.Loader());
        page.Prefetch();
        page.Prefetch(); // once is enough
        const double asked = Time::UnscaledTime();
        if (drawn) {
            // If the worker is still decoding, this has to wait for its result rather than decode
            // a second time on this thread.
            ASSERT_NE(page.TextureFor(device), nullptr);
            EXPECT_NE(l.decodedOn, std::this_thread::get_id());
            EXPECT_FALSE(page.ReleaseTextureIfIdle(asked)) << "just drawn";
        } else {
            bool released = false;
            for (int i = 0; i < 100 && !released; ++i) { // once the worker is done
                // Asks for a time after the prefetch, so the picture counts as idle; the release
                // fails while the worker is busy and then drops the decoded picture, though no
                // texture was ever made.
                released = page.ReleaseTextureIfIdle(asked + 1);
                if (!released) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(released);
            EXPECT_EQ(page.AlphaAt(2, 0), 120) << "decoded again when needed";
        }
        // Drawn, the worker's decode serves the texture. Never drawn, that decode is thrown away
        // and the alpha test needs another.
        EXPECT_EQ(l.decodes, drawn ? 1 : 2);
    }
}

} // namespace

// A scene built behind the loader asks again each frame until it shows: its pictures are not idle.
TEST(SpritePage, APrefetchAskedAgainIsWantedAgainNotIdle) {
    Loaded l;
    SpritePage page("p.png", l.Loader());
    page.Prefetch();
    const double first = Time::UnscaledTime();
    // Puts the second request later than first + 1, the time the release below asks about.
    Time::Advance(5);
    page.Prefetch();
    // Without this pause a refused release could just mean that the worker was still decoding.
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the worker is done
    EXPECT_FALSE(page.ReleaseTextureIfIdle(first + 1)) << "asked for again since";
    enginetest::CountingRenderDevice device{{4, 2}};
    ASSERT_NE(page.TextureFor(device), nullptr);
    EXPECT_EQ(l.decodes, 1) << "decoded once, ahead";
}

// A scene behind the loader uploads its decoded pictures ahead; one still decoding is left alone
// (no wait on the main thread), as is one never asked for.
TEST(SpritePage, OnlyADecodedPrefetchIsUploadedAhead) {
    enginetest::CountingRenderDevice device{{4, 2}};
    Loaded l;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    // Waits at the gate before passing on to the counting loader, so nothing is counted until the
    // gate opens.
    SpritePage page("p.png", [&l, open](Bitmap& out, std::string& error) {
        open.wait();
        return l.Loader()(out, error);
    });
    // Shares the counter with page, so the single decode at the end covers both.
    SpritePage never("q.png", l.Loader());
    EXPECT_FALSE(never.UploadIfDecoded(device));
    EXPECT_FALSE(never.Decoding());

    page.Prefetch();
    EXPECT_TRUE(page.Decoding());
    // Must return at once: the gate is opened further down on this same thread, so waiting for the
    // decode here would never end.
    EXPECT_FALSE(page.UploadIfDecoded(device));
    EXPECT_FALSE(page.HoldsTexture());
    gate.set_value();
    // Polls for up to about a second, since the worker still has to finish after the gate opens.
    for (int i = 0; i < 200 && page.Decoding(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(page.Decoding());
    EXPECT_TRUE(page.UploadIfDecoded(device));
    EXPECT_TRUE(page.HoldsTexture());
    EXPECT_FALSE(page.HoldsPixels());
    EXPECT_FALSE(page.UploadIfDecoded(device)) << "uploaded already";
    EXPECT_EQ(l.decodes, 1) << "the one never asked for is not decoded";
}
