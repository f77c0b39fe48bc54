/*
 * Builds whole platforms with CreateSdlPlatform and checks how their parts fit together: the
 * window's size drives the renderer, the options choose the audio device, and textures may outlive
 * everything. Most run headless. One opens a real SDL window on the dummy video driver, so no
 * display is needed there either. Environment variables that steer SDL are changed through
 * ScopedEnv, which must be declared before the platform so that they are put back only after it is
 * gone.
 */
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/sdl2/SdlAudioDevice.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/sdl2/SdlRenderDevice.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the test.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        const char* old = std::getenv(name);
        // An unset variable and an empty one are different, so this is kept apart from the text.
        _had = old != nullptr;
        // Copied before the change below, which may invalidate what getenv returned.
        if (old) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object; string literals do.
    const char* _name;
    bool _had = false;
    std::string _old;
};

SdlPlatformOptions Headless(int w, int h) {
    SdlPlatformOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    return options;
}

TEST(SdlPlatform, HeadlessNeedsNoVideoAndDefaultsToTheDummySoundDriver) {
    // Without a display or any driver chosen, the platform has to manage by itself.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    ScopedEnv noVideoDriver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv noAudioDriver("SDL_AUDIODRIVER", nullptr);
    auto platform = CreateSdlPlatform(Headless(120, 90));
    ASSERT_TRUE(platform);
    // Headless must not even start SDL's video part.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_TRUE(platform->render && platform->window && platform->images && platform->fonts && platform->audio);
    EXPECT_TRUE(platform->window->IsHeadless());
    EXPECT_EQ(platform->window->Size(), (Vec2i{120, 90}));
    EXPECT_EQ(platform->render->OutputSize(), (Vec2i{120, 90}));
    EXPECT_EQ(platform->sdlRender->RendererName(), "software");
    ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    // The dummy driver is a working device to the engine, not the silent fallback.
    EXPECT_FALSE(static_cast<SdlAudioDevice&>(*platform->audio).IsSilent());
    // Without a display there is no DPI to report, so the optional is empty.
    EXPECT_FALSE(SdlDisplayDpi(*platform).has_value());
}

TEST(SdlPlatform, HeadlessWindowSizeDrivesTheRenderer) {
    auto platform = CreateSdlPlatform(Headless(64, 64));
    ASSERT_TRUE(platform && platform->headlessWindow);
    platform->headlessWindow->SetSize({80, 40});
    // The renderer follows at once, before any event is polled.
    EXPECT_EQ(platform->render->OutputSize(), (Vec2i{80, 40}));
    platform->render->Clear(Color(1, 0, 0, 1));
    const Bitmap all = platform->render->ReadPixels({0, 0, 80, 40});
    ASSERT_EQ(all.width, 80);
    // The last pixel of 80 by 40: it is red only if the screen really grew from 64 wide.
    EXPECT_EQ(all.Pixel(79, 39)[0], 255);
    // The size change is also queued as one event for the application.
    ASSERT_EQ(platform->headlessWindow->PollEvents().size(), 1u);
}

TEST(SdlPlatform, AudioOffGivesASilentDevice) {
    SdlPlatformOptions options = Headless(16, 16);
    options.audio = false;
    auto platform = CreateSdlPlatform(options);
    ASSERT_TRUE(platform);
    EXPECT_TRUE(static_cast<SdlAudioDevice&>(*platform->audio).IsSilent());
    // With audio off, SDL's audio part is not started at all.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlPlatform, WindowedOnTheDummyVideoDriverDrawsAndReadsBack) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    SdlPlatformOptions options;
    options.headless = false;
    options.width = 160;
    options.height = 120;
    options.audio = false;
    auto platform = CreateSdlPlatform(options);
    ASSERT_TRUE(platform && platform->sdlWindow);
    EXPECT_FALSE(platform->window->IsHeadless());
    EXPECT_EQ(platform->render->OutputSize(), (Vec2i{160, 120}));
    Bitmap white(2, 2);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
    auto texture = platform->render->CreateTexture(white);
    ASSERT_TRUE(texture);
    platform->render->Clear(Color::Black());
    // White times the green tint gives pure green, so the tint shows alone in the pixel read
    // below.
    platform->render->DrawTexture(*texture, {0, 0, 2, 2}, {100, 50, 2, 2}, 0, {}, Color(0, 1, 0, 1));
    // The picture covers 100 to 101 by 50 to 51; this is its bottom right pixel.
    const Bitmap pixel = platform->render->ReadPixels({101, 51, 1, 1});
    ASSERT_FALSE(pixel.Empty());
    EXPECT_EQ(pixel.Pixel(0, 0)[1], 255);
    EXPECT_EQ(pixel.Pixel(0, 0)[0], 0);
    platform->render->Present();
    (void)SdlDisplayDpi(*platform); // the dummy driver knows no DPI; asking must not fail
}

TEST(SdlPlatform, TexturesLeftBehindAreReleasedSafelyAfterShutdown) {
    auto platform = CreateSdlPlatform(Headless(16, 16));
    ASSERT_TRUE(platform);
    Bitmap image(2, 2);
    auto texture = platform->render->CreateTexture(image);
    auto target = platform->render->CreateRenderTarget(4, 4);
    // Left as the current target on purpose, so that shutdown meets a target still in use.
    platform->render->SetRenderTarget(target.get());
    // The platform goes first and the texture and target after it, the reverse of the usual order.
    platform.reset();
    texture.reset();
    target.reset();
    // A second platform after the first is gone starts cleanly.
    auto again = CreateSdlPlatform(Headless(16, 16));
    EXPECT_TRUE(again);
}

} // namespace
} // namespace engine
