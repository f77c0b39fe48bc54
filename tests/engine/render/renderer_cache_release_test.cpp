// A new screen's first frame keeps the old screen's scaled copies; they go before the next draw.
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "support/CountingRenderDevice.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

struct Fixture {
    enginetest::CountingRenderDevice device{{4, 4}};
    Resources resources{"/nonexistent"};
    World world;
    Renderer renderer{&device, nullptr, nullptr, resources};
    Fixture() {
        Time::Reset();
        Time::Advance(0.5f); // inside the first second: no periodic release
    }
    // Releases that keep the last frame's copies (> 0) or drop all (0), after the periodic ones.
    std::vector<double> Released() const {
        std::vector<double> out;
        for (double s : device.releases)
            if (s < 1) out.push_back(s);
        return out;
    }
};

TEST(RendererCacheRelease, TheOldScreensCopiesGoBeforeTheDrawAfterTheNewScreensFirstFrame) {
    Fixture f;
    f.renderer.ReleaseCachesAfterFrame();
    f.renderer.DrawFrame(f.world); // the new screen's first frame: nothing goes yet
    EXPECT_TRUE(f.Released().empty());
    Time::Advance(1.f / 60);
    f.renderer.DrawFrame(f.world);
    ASSERT_EQ(f.Released().size(), 1u);
    EXPECT_GT(f.Released()[0], 0); // what the first frame drew stays
    Time::Advance(1.f / 60);
    f.renderer.DrawFrame(f.world); // once only
    EXPECT_EQ(f.Released().size(), 1u);
}

TEST(RendererCacheRelease, WithoutADrawAtTheSceneChangeAllCopiesGoBeforeTheNextDraw) {
    Fixture f;
    f.renderer.ReleaseCachesAfterFrame();
    Time::Advance(1.f / 60); // a scripted run draws only the frames it shoots
    Time::Advance(1.f / 60);
    f.renderer.DrawFrame(f.world);
    ASSERT_EQ(f.Released().size(), 1u);
    EXPECT_EQ(f.Released()[0], 0); // the last frame drawn showed the old screen
}

} // namespace
