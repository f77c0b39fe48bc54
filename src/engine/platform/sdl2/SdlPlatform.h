#pragma once
// Builds the SDL backend in one go: renderer, window, image codec, fonts and audio.
// - headless: no video subsystem at all (works with no display), the software renderer over an
//   offscreen surface of width x height, a HeadlessWindow whose SetSize resizes that renderer;
//   SDL_AUDIODRIVER defaults to "dummy" unless set.
// - windowed: a resizable high-DPI window of width x height and a hardware renderer (software
//   when there is none, or when asked for).
// One platform per process at a time: its destructor ends SDL (SDL_Quit).
// Release textures, fonts and clips before the platform; shutdown goes textures, renderer, window,
// the rest, then SDL. (Textures that outlive it turn inert rather than crash, fonts and clips
// still free cleanly, but nothing they do after that is meaningful.)
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/Image.h"
#include "engine/platform/RenderDevice.h"
#include "engine/platform/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class HeadlessWindow;
class SdlRenderDevice;
class SdlWindow;

struct SdlPlatformOptions {
    bool headless = true;
    int width = 1080;
    int height = 1920;
    std::string title = "Brightvale Couple";
    bool audio = true; // false: a silent audio device that still tracks channels
    // Windowed: SDL's software renderer drawing into the window's own framebuffer, no GL (a
    // machine without a GPU, an X server such as Xvfb: its GL is a slow rasteriser that takes
    // a tenth of a second to load).
    bool softwareRenderer = false;
};

struct SdlPlatform {
    std::unique_ptr<IRenderDevice> render;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<IImageCodec> images;
    std::unique_ptr<IFontEngine> fonts;
    std::unique_ptr<IAudioDevice> audio;

    // The same objects seen as what they are (not owned): Resize and renderer name, the SDL
    // window, the headless window for injected events. Null where the mode has none.
    SdlRenderDevice* sdlRender = nullptr;
    SdlWindow* sdlWindow = nullptr;
    HeadlessWindow* headlessWindow = nullptr;

    SdlPlatform() = default;
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
};

// nullptr (and an error-log line) when SDL cannot give what the options ask for, e.g. a window
// without a display. A sound device that does not open is no failure: the audio goes silent.
std::unique_ptr<SdlPlatform> CreateSdlPlatform(const SdlPlatformOptions& options);

// DPI of the display the window is on; nullopt when headless or when SDL cannot tell.
std::optional<float> SdlDisplayDpi(const SdlPlatform& platform);

} // namespace engine
