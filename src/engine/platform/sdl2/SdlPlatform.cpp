/*
 * Brings SDL up, assembles the backend objects into one SdlPlatform, and takes them down again.
 * Creation branches on the headless option: both branches make a render device and a window, then
 * share the steps that add images, fonts and audio. The platform owns these objects through
 * interface pointers and keeps raw pointers to the concrete types, which stay valid only as long
 * as the owners do.
 */
#include "engine/platform/sdl2/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessWindow.h"
#include "engine/platform/sdl2/SdlAudioDevice.h"
#include "engine/platform/sdl2/SdlFontEngine.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/sdl2/SdlRenderDevice.h"
#include "engine/platform/sdl2/SdlWindow.h"

#include <SDL.h>

namespace engine {

// The resets are explicit because members would otherwise be destroyed after this body, and so
// after SDL_Quit. The renderer goes before the window it draws into.
SdlPlatform::~SdlPlatform() {
    render.reset(); // frees the renderer and every texture it made
    window.reset();
    audio.reset();
    fonts.reset();
    images.reset();
    SDL_Quit();
}

std::unique_ptr<SdlPlatform> CreateSdlPlatform(const SdlPlatformOptions& options) {
    // Zero starts no subsystem, so a headless run needs no display.
    if (SDL_Init(0) != 0) {
        Log::Error(std::string("SdlPlatform - cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    // Made before the local window and device, so an early return destroys those first and then
    // runs SDL_Quit through this destructor.
    auto platform = std::make_unique<SdlPlatform>();
    std::string error;
    if (options.headless) {
        // A headless run has no business with the sound card; SDL_AUDIODRIVER still wins when set.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
        auto device = SdlRenderDevice::CreateHeadless(options.width, options.height, error);
        if (!device) {
            Log::Error("SdlPlatform - cannot make the headless renderer: " + error);
            return nullptr;
        }
        auto window = std::make_unique<HeadlessWindow>(Vec2i{options.width, options.height});
        SdlRenderDevice* raw = device.get();
        // The handler borrows the device, so the window must not be resized once the renderer is
        // gone.
        window->SetResizeHandler([raw](Vec2i size) { raw->Resize(size.x, size.y); });
        platform->sdlRender = raw;
        platform->headlessWindow = window.get();
        platform->render = std::move(device);
        platform->window = std::move(window);
    } else {
        // Without this SDL presents the software renderer's surface through a GL texture.
        if (options.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        auto window = SdlWindow::Create(options.title, options.width, options.height, error);
        if (!window) {
            Log::Error("SdlPlatform - cannot open the window: " + error);
            return nullptr;
        }
        auto device = SdlRenderDevice::CreateForWindow(window->Handle(), error, options.softwareRenderer);
        if (!device) {
            Log::Error("SdlPlatform - cannot make a renderer: " + error);
            return nullptr;
        }
        Log::Info("SdlPlatform - renderer: " + device->RendererName());
        platform->sdlRender = device.get();
        platform->sdlWindow = window.get();
        platform->window = std::move(window);
        platform->render = std::move(device);
    }
    platform->images = std::make_unique<SdlImageCodec>();
    platform->fonts = std::make_unique<SdlFontEngine>();
    platform->audio = std::make_unique<SdlAudioDevice>(options.audio);
    return platform;
}

std::optional<float> SdlDisplayDpi(const SdlPlatform& platform) {
    // Headless platforms leave sdlWindow null.
    if (!platform.sdlWindow) return std::nullopt;
    const float dpi = platform.sdlWindow->DisplayDpi();
    if (dpi <= 0) return std::nullopt;
    return dpi;
}

} // namespace engine
