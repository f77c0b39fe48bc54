// A frame's screen drawing is carried out only when it differs from the frame shown.
#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "engine/platform/HeadlessWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "support/CountingRenderDevice.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One case: what happens between two frames with the same commands, and whether the second of them
// must be carried out.
struct Frame {
    const char* name;
    // Gets the texture that the frames draw and a render target that they do not.
    std::function<void(ScreenDrawList&, Texture& texture, Texture& target)> between; // after the first frame
    bool drawsAgain;
};

TEST(ScreenDrawList, DrawsAFrameOnlyWhenItDiffersFromTheOneShown) {
    const Frame cases[] = {
        {"nothing changed", [](ScreenDrawList&, Texture&, Texture&) {}, false},
        {"the texture was drawn into", [](ScreenDrawList&, Texture& t, Texture&) { t.MarkChanged(); }, true},
        {"the screen was invalidated", [](ScreenDrawList& l, Texture&, Texture&) { l.Invalidate(); }, true},
        {"the screen was drawn on outside a frame",
         [](ScreenDrawList& l, Texture&, Texture&) {
             l.FillRect({0, 0, 4, 4}, Color::White());
         },
         true},
        {"only a render target was drawn on outside a frame",
         [](ScreenDrawList& l, Texture&, Texture& target) {
             l.SetRenderTarget(&target);
             l.FillRect({0, 0, 4, 4}, Color::White());
             // Back to the screen, so that the next frame's commands do not go into the target.
             l.SetRenderTarget(nullptr);
         },
         false},
    };
    for (const Frame& c : cases) {
        SCOPED_TRACE(c.name);
        // A device and list of its own for each case: no frame has been shown yet and the counts
        // below start afresh.
        enginetest::CountingRenderDevice device{{8, 8}};
        ScreenDrawList list(device);
        auto texture = device.CreateTexture({});
        auto target = device.CreateRenderTarget(8, 8);
        // Returns what EndFrame reports: true when the frame was carried out, false when it
        // matched the one shown.
        auto frame = [&] {
            list.BeginFrame();
            list.Clear(Color::Black());
            list.DrawTexture(*texture, {0, 0, 8, 8}, {10, 10, 8, 8}, 0, {}, Color::White());
            return list.EndFrame();
        };
        EXPECT_TRUE(frame());
        // The clear and the texture count as one draw each.
        EXPECT_EQ(device.draws, 2);
        EXPECT_EQ(device.presents, 1);
        c.between(list, *texture, *target);
        // Taken after the change, so that draws made by the case itself are not counted as the
        // second frame's.
        const int drawsBefore = device.draws;
        EXPECT_EQ(frame(), c.drawsAgain);
        // A repeated frame adds two draws and a skipped one adds none. With nothing changed the
        // count stays 2, and 2 > 3 is false; after Invalidate it goes from 2 to 4, and 4 > 3 is
        // true.
        EXPECT_EQ(device.draws > drawsBefore + 1, c.drawsAgain);
    }
}

TEST(ScreenDrawList, AChangedCommandOrADrawnTargetMakesTheFrameDiffer) {
    enginetest::CountingRenderDevice device{{8, 8}};
    ScreenDrawList list(device);
    auto texture = device.CreateTexture({});
    auto target = device.CreateRenderTarget(8, 8);
    // The target is shown in each frame but drawn into only when drawTarget is set, so its content
    // can change while the screen's own commands stay the same.
    auto frame = [&](float x, Color tint, bool drawTarget) {
        list.BeginFrame();
        if (drawTarget) { // an off-screen camera: drawn into, then shown
            list.SetRenderTarget(target.get());
            list.Clear(Color::Clear());
            list.SetRenderTarget(nullptr);
        }
        list.DrawTexture(*texture, {0, 0, 8, 8}, {x, 10, 8, 8}, 0, {}, tint);
        list.DrawTexture(*target, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, {}, Color::White());
        return list.EndFrame();
    };
    // Each call is compared with the frame before it: the first has none to match, then the
    // position changes, then the tint, with an unchanged repeat after the first and after the
    // tint.
    EXPECT_TRUE(frame(10, Color::White(), false));
    EXPECT_FALSE(frame(10, Color::White(), false));
    EXPECT_TRUE(frame(11, Color::White(), false));
    EXPECT_TRUE(frame(11, {1, 1, 1, 0.5f}, false));
    EXPECT_FALSE(frame(11, {1, 1, 1, 0.5f}, false));
    EXPECT_TRUE(frame(11, {1, 1, 1, 0.5f}, true));
    // The same call as before, yet it differs: drawing into a shown target counts as a change even
    // when the same commands are repeated.
    EXPECT_TRUE(frame(11, {1, 1, 1, 0.5f}, true));
}

class StillScreen : public enginetest::EngineTest {};

TEST_F(StillScreen, IsNotDrawnAgainAndStillReadsBackWhatItShows) {
    StartEngine(enginetest::HeadlessPlatform(64, 64));
    auto img = std::make_shared<Bitmap>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = img->Pixel(x, y);
            p[0] = 200, p[1] = 30, p[2] = 60, p[3] = 255;
        }
    Object::Create("Camera")->AddComponent<Camera>()->orthographicSize = 0.32f;
    Object* square = Object::Create("Square");
    square->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("sq", img);
    Renderer& renderer = engineInstance->GetRenderer();
    Frames(1);
    EXPECT_TRUE(renderer.LastFrameChanged());
    // Kept as the reference: the still frame must read back byte for byte the same, and the moved
    // one must not.
    const Bitmap first = renderer.CaptureScreen();
    Frames(1);
    EXPECT_FALSE(renderer.LastFrameChanged());
    EXPECT_TRUE(engineInstance->LastFrameStill());
    EXPECT_EQ(renderer.CaptureScreen().rgba, first.rgba);
    // The 64 px screen shows 0.64 units, so this is 10 px, more than the square's 8 px width: it
    // leaves its old place entirely.
    square->localPosition = {0.1f, 0, 0};
    Frames(1);
    EXPECT_TRUE(renderer.LastFrameChanged());
    EXPECT_NE(renderer.CaptureScreen().rgba, first.rgba);
}

TEST_F(StillScreen, NothingIsDrawnWhileHiddenOrInTheBackgroundAndAllOfItAfter) {
    Platform platform = enginetest::HeadlessPlatform(64, 64);
    auto window = std::make_unique<HeadlessWindow>(Vec2i{64, 64});
    // The platform takes ownership of the window below; this plain pointer remains for injecting
    // events and must not be used once the window is gone.
    HeadlessWindow* events = window.get();
    platform.window = std::move(window);
    StartEngine(std::move(platform));
    Object::Create("Camera")->AddComponent<Camera>()->orthographicSize = 0.32f;
    Object* square = Object::Create("Square");
    auto red = std::make_shared<Bitmap>(8, 8);
    // Steps over four bytes at a time, setting red and alpha of each pixel.
    for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i] = red->rgba[i + 3] = 255;
    square->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("sq", red);
    Renderer& renderer = engineInstance->GetRenderer();
    const struct {
        RawEvent::Type away, back;
    } cases[] = {{RawEvent::Type::Hidden, RawEvent::Type::Shown}, {RawEvent::Type::Paused, RawEvent::Type::Resumed}};
    float x = 0;
    for (const auto& c : cases) {
        Frames(1);
        const Bitmap shown = renderer.CaptureScreen();
        RawEvent e;
        e.type = c.away;
        events->Inject(e);
        // x adds up over the rounds, 0.05 and then 0.1, so in both of them the square ends 5 px
        // away from where it was last shown.
        square->localPosition = {x += 0.05f, 0, 0};
        // The frames still run while the engine is away; what must not change is the picture read
        // back.
        Frames(2);
        EXPECT_FALSE(engineInstance->Visible());
        EXPECT_EQ(renderer.CaptureScreen().rgba, shown.rgba) << "moved while away, not drawn";
        e.type = c.back;
        events->Inject(e);
        // One frame after the return has to catch up with the move made while away.
        Frames(1);
        EXPECT_TRUE(engineInstance->Visible());
        EXPECT_TRUE(renderer.LastFrameChanged());
        EXPECT_NE(renderer.CaptureScreen().rgba, shown.rgba);
    }
}

} // namespace
