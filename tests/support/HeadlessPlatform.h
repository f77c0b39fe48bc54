#pragma once
// The SDL platform without a display (software renderer, no sound), as engine facilities for tests.
// Link bv_engine_sdl2.
#include "engine/core/Engine.h"
#include "engine/platform/sdl2/SdlPlatform.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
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

// The packaged settings with `changes` (a JSON object) merged in: the text of an overlay folder's
// settings.json. Tests about something else switch the interstitial launch grace off this way.
inline std::string PackagedSettingsWith(const std::string& changes) {
    std::ifstream in(std::string(BV_ASSET_DIR) + "/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings.merge_patch(nlohmann::json::parse(changes));
    return settings.dump(2);
}
inline constexpr const char* kNoLaunchGrace = R"({"interstitialLaunchGraceSeconds": 0})";
#endif

} // namespace enginetest
