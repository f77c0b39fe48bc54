#pragma once
// The SDL platform without a display (software renderer, no sound), as engine facilities for tests.
// Link bv_engine_sdl2.
#include "engine/core/Engine.h"
#include "engine/platform/sdl2/SdlPlatform.h"

#include <memory>
#include <string>

namespace enginetest {

// Renderer, image codec and fonts of a headless SDL platform of the given size; empty on failure.
inline engine::Platform HeadlessPlatform(int width, int height) {
    engine::SdlPlatformOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.audio = false;
    std::shared_ptr<engine::SdlPlatform> sdl = engine::CreateSdlPlatform(o);
    engine::Platform p;
    if (!sdl) return p;
    p.render = std::move(sdl->render);
    p.images = std::move(sdl->images);
    p.fonts = std::move(sdl->fonts);
    p.keepAlive = sdl;
    return p;
}

#ifdef BV_ASSET_DIR
// A headless engine over the packaged assets on `platform`, keeping its data in `dataFolder`, with an
// optional overlay folder that test files can place over the packaged ones.
inline std::unique_ptr<engine::Engine> PackagedGameEngine(engine::Platform platform, const std::string& dataFolder,
                                                          const std::string& overlay = {}) {
    engine::EngineOptions eo;
    eo.assetsRoot = BV_ASSET_DIR;
    eo.overlayRoot = overlay;
    eo.dataFolder = dataFolder;
    eo.headless = true;
    return std::make_unique<engine::Engine>(eo, std::move(platform));
}
#endif

} // namespace enginetest
