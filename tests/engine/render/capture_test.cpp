// Drawing through cameras into render targets and capturing them as PNG files.
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// The platform is 64x64 pixels and must bring a render device. The pixel positions read from the
// screen below, such as (32, 32) for its middle, rest on that size.
class Capture : public enginetest::EngineTest {
protected:
    void Start() {
        Platform p = enginetest::HeadlessPlatform(64, 64);
        // Asked before the move, since p is given away on the next line.
        ASSERT_TRUE(p.render);
        StartEngine(std::move(p));
    }
};

// Writes four bytes per pixel in the order red, green, blue, alpha, the same order in which the
// tests read captured pixels back.
std::shared_ptr<Bitmap> Square(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto img = std::make_shared<Bitmap>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = img->Pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    return img;
}

TEST_F(Capture, CameraTargetRoundTripsThroughAPngFile) {
    Start();
    auto target = std::make_shared<RenderTexture>(32, 32);
    Object* cam = Object::Create("CaptureCamera");
    auto* c = cam->AddComponent<Camera>();
    // orthographicSize is half the visible height, so 2 * 0.16 units * 100 px = 32 px.
    c->orthographicSize = 0.16f; // 32 px tall at 100 px per unit: sprites draw unscaled
    // Alpha 0, so that whatever the sprite does not cover can be told from it by its alpha in the
    // file.
    c->backgroundColor = {0, 0, 0, 0};
    c->targetTexture = target;
    Object* square = Object::Create("Square");
    // 0.08 units are 8 px, which moves the middle of the 16 px square from x = 16 to x = 24: it
    // covers x 16 to 31 and y 8 to 23.
    square->localPosition = {0.08f, 0, 0}; // right half
    square->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("sq", Square(16, 250, 40, 90, 255));
    // The target must have been drawn once before it is captured.
    Frames(1);

    const std::string path = data.Path() + "/capture.png";
    // The callback writes to these locals by reference, so the test has to wait for it while they
    // are still in scope.
    bool done = false, ok = false;
    engineInstance->GetRenderer().CaptureToPng(*target, path, [&](bool success, std::string) {
        done = true;
        ok = success;
    });
    // The capture completes later, through FinishCaptures. The limit of 200 rounds makes a
    // completion that never comes fail at the assertion below instead of hanging the test.
    for (int i = 0; i < 200 && !done; ++i) {
        engineInstance->GetRenderer().FinishCaptures();
        Frames(1);
    }
    ASSERT_TRUE(done) << "completion comes back on the main thread";
    ASSERT_TRUE(ok);
    Bitmap back;
    std::string error;
    ASSERT_TRUE(engineInstance->GetResources().DecodeImageFile(path, back, error)) << error;
    ASSERT_EQ(back.width, 32);
    ASSERT_EQ(back.height, 32);
    // One pixel inside the square and one left of it at x = 4. A picture mirrored left to right
    // would swap the two and fail both checks.
    const uint8_t* inside = back.Pixel(24, 16);
    EXPECT_EQ(inside[0], 250);
    EXPECT_EQ(inside[1], 40);
    EXPECT_EQ(inside[2], 90);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(back.Pixel(4, 16)[3], 0) << "the cleared part stays transparent";
}

TEST_F(Capture, SortingOrderDecidesWhatIsOnTop) {
    Start();
    Object* cam = Object::Create("Camera");
    // 2 * 0.32 units * 100 px = 64 px, the full height of the screen, so sprites draw unscaled.
    cam->AddComponent<Camera>()->orthographicSize = 0.32f;
    // Both objects stay at the origin with squares of the same size, so they cover each other
    // fully and only the red value tells which one was drawn last.
    auto make = [](const char* name, int order, uint8_t red) {
        Object* o = Object::Create(name);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::FromImage(name, Square(20, red, 0, 0, 255));
        sr->sortingOrder = order;
        return sr;
    };
    // Made in this order, hierarchy order alone would leave Back on top and the middle pixel at
    // 100; only the sorting order gives 200.
    make("Front", 5, 200);
    make("Back", 1, 100); // later in the hierarchy, lower order: drawn first
    Frames(1);
    const Bitmap screen = engineInstance->GetRenderer().CaptureScreen();
    EXPECT_EQ(screen.Pixel(32, 32)[0], 200);
}

// An interactive start shows a plain colour at once while its first screen's pictures decode,
// then the screen whole; where plain frames are not allowed the first frame waits and is whole.
TEST_F(Capture, FirstFramesArePlainWhileTheirPicturesDecodeOnlyWhereAllowed) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        Start();
        Renderer& renderer = engineInstance->GetRenderer();
        renderer.AllowPlainFirstFrames(allowed);
        // Holds the decode back until the test opens it, so the first frame surely meets a picture
        // that is not ready. The shared_future can be copied, and so can the loader that captures
        // it.
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        auto page = std::make_shared<SpritePage>("slow.png", [open](Bitmap& out, std::string&) {
            open.wait();
            out = *Square(64, 250, 40, 90, 255);
            return true;
        });
        auto sprite = std::make_shared<Sprite>();
        sprite->page = page;
        // The sprite is as large as the screen, with its pivot in the middle, so the pixel read at
        // (32, 32) shows either the picture or the plain colour.
        sprite->rect = {0, 0, 64, 64};
        sprite->pivot = {32, 32};
        Object* cam = Object::Create("Camera");
        cam->AddComponent<Camera>()->orthographicSize = 0.32f;
        Object::Create("Backdrop")->AddComponent<SpriteRenderer>()->sprite = sprite;
        // The decode has to be under way before the frame; it then stays at the closed gate.
        page->Prefetch();
        renderer.ShowPlainWhileDecoding({0.8f, 0.9f, 1, 1}, {page});
        // The gate is opened from a second thread because Frames(1) may itself wait for the
        // picture: opened after it on this thread, the gate would stay shut for good.
        std::thread opener([&gate] { // a frame that waits for the picture waits this long
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            gate.set_value();
        });
        Frames(1);
        const Bitmap first = renderer.CaptureScreen();
        // Joined before the first fatal assertion, because leaving the scope with a joinable
        // thread ends the program.
        opener.join();
        ASSERT_FALSE(first.Empty());
        if (allowed) {
            // 0.8 * 255 = 204 for red and 1 * 255 = 255 for blue, against 250 and 90 in the
            // picture.
            EXPECT_EQ(first.Pixel(32, 32)[0], 204);
            EXPECT_EQ(first.Pixel(32, 32)[2], 255) << "the plain colour";
            // The open gate only lets the decode go on, so it is polled for up to about a second
            // before the next frame is drawn.
            for (int i = 0; i < 200 && page->Decoding(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        // Where plain frames are not allowed no second frame has run: this still reads the first
        // one, which must hold the picture already.
        const Bitmap whole = renderer.CaptureScreen();
        EXPECT_EQ(whole.Pixel(32, 32)[0], 250) << "the picture";
        EXPECT_EQ(whole.Pixel(32, 32)[2], 90);
        // The next round starts an engine of its own, whose frame is a first frame again.
        engineInstance.reset();
    }
}

// A scene that shows gives back at once the pictures only the scene before it drew; its own
// (shown or not) and those of objects kept across scenes stay.
TEST_F(Capture, ASceneThatShowsReleasesThePicturesOnlyTheSceneBeforeDrew) {
    Start();
    IImageCodec& codec = *engineInstance->Facilities().images;
    std::string error;
    assets.Write("sprites/sprites.json", R"({"sprites": {
        "kit/old": {"file": "sprites/old.png", "rect": [0, 0, 8, 8], "pivot": [4, 4]},
        "kit/both": {"file": "sprites/both.png", "rect": [0, 0, 8, 8], "pivot": [4, 4]},
        "kit/kept": {"file": "sprites/kept.png", "rect": [0, 0, 8, 8], "pivot": [4, 4]},
        "kit/spare": {"file": "sprites/spare.png", "rect": [0, 0, 8, 8], "pivot": [4, 4]}}})");
    // Each sprite gets a file of its own, so each page's texture can be kept or released apart
    // from the others.
    for (const char* file : {"old", "both", "kept", "spare"})
        ASSERT_TRUE(codec.SavePng(*Square(8, 200, 100, 50, 255), assets.Path() + "/sprites/" + file + ".png", error))
            << error;
    assets.Write("scenes/A.json", R"({"name": "A", "objects": [
        {"name": "Old", "components": [{"type": "SpriteRenderer", "sprite": "kit/old"}]},
        {"name": "Both", "components": [{"type": "SpriteRenderer", "sprite": "kit/both"}]},
        {"name": "Spare", "components": [{"type": "SpriteRenderer", "sprite": "kit/spare"}]}]})");
    assets.Write("scenes/B.json", R"({"name": "B", "objects": [
        {"name": "Both", "components": [{"type": "SpriteRenderer", "sprite": "kit/both"}]},
        {"name": "Spare", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "kit/spare"}]}]})");
    Resources& r = engineInstance->GetResources();
    Object* kept = Object::Create("Kept");
    // Neither scene has a camera, so this kept object is also what gets both of them drawn.
    kept->AddComponent<Camera>()->orthographicSize = 0.32f;
    kept->AddComponent<SpriteRenderer>()->sprite = r.LoadSprite("kit/kept");
    World::DontDestroyOnLoad(kept);
    engineInstance->Scenes().RequestLoad("A");
    Frames(2);
    auto page = [&](const char* name) { return r.LoadSprite(name)->page; };
    // All four must hold a texture here, or the missing one of kit/old after the change would
    // prove nothing.
    for (const char* name : {"kit/old", "kit/both", "kit/kept", "kit/spare"})
        ASSERT_TRUE(page(name)->HoldsTexture()) << name << " drawn by the first scene";
    engineInstance->Scenes().RequestLoad("B");
    // A single frame after the request has to both show scene B and release the pictures.
    Frames(1);
    EXPECT_FALSE(page("kit/old")->HoldsTexture()) << "only the scene before drew it";
    EXPECT_TRUE(page("kit/both")->HoldsTexture());
    EXPECT_TRUE(page("kit/kept")->HoldsTexture()) << "kept across scenes";
    // Spare is inactive in B and so not drawn there; its picture stays because the scene names it.
    EXPECT_TRUE(page("kit/spare")->HoldsTexture()) << "the new scene's, though not shown yet";
}

} // namespace
