// One 1080x1920 frame on the headless software renderer: 100 unscaled 128x128 sprites and 60
// filled rectangles, drawn through SdlRenderDevice and with the same calls straight to SDL.
// RawSdlFrame/0 blends every fill, as a plain SDL program would; RawSdlFrame/1 fills opaque
// rectangles without blending, as the device does, so that the gap to EngineFrame is the cost of
// the door itself.
#include "engine/platform/sdl2/SdlRenderDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kSprite = 128, kSprites = 100, kRects = 60;

// A soft-edged disc: opaque inside, an anti-aliased rim, transparent corners, like most sprites.
engine::Bitmap Disc() {
    // The sizes keep the disc clear of the border: r is 64 - 2 = 62, while the outermost pixel
    // centres lie at least 63.5 from the middle, so the edge rows and columns come out fully
    // transparent.
    engine::Bitmap image(kSprite, kSprite);
    const float r = kSprite / 2.f - 2;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            // Distance from the centre of the pixel, hence the 0.5, to the centre of the image.
            const float d = std::hypot(x + 0.5f - kSprite / 2.f, y + 0.5f - kSprite / 2.f);
            uint8_t* p = image.Pixel(x, y);
            // Neither gradient wraps in a byte for a 128 pixel sprite: red runs from 80 to 207,
            // green from 200 down to 73.
            p[0] = static_cast<uint8_t>(80 + x);
            p[1] = static_cast<uint8_t>(200 - y);
            p[2] = 150;
            // The rim is one pixel wide: alpha is 255 up to d = 61, 0 from d = 62, and 127 halfway
            // at 61.5.
            p[3] = static_cast<uint8_t>(std::clamp(r - d, 0.f, 1.f) * 255);
        }
    return image;
}

// What one frame draws. rects and colors run in parallel: colors[i] fills rects[i], so both must
// keep the same length.
struct Scene {
    std::vector<SDL_Rect> sprites;
    std::vector<SDL_Rect> rects;
    std::vector<SDL_Color> colors;
};

// Fixed pseudo-random layout, the same for both paths.
Scene Layout() {
    Scene s;
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The
        // low byte is dropped below because the low bits of such a generator repeat after short
        // cycles.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // Positions stop short of the far edges, so no sprite is clipped: x is at most 951 and 951 +
    // 128 = 1079. Braced lists evaluate left to right, which fixes the order of the draws from the
    // generator.
    for (int i = 0; i < kSprites; ++i)
        s.sprites.push_back({next(kWidth - kSprite), next(kHeight - kSprite), kSprite, kSprite});
    for (int i = 0; i < kRects; ++i) {
        // Widths are 100 to 299 and heights 40 to 119, so the furthest corner is 779 + 299 = 1078
        // by 1799 + 119 = 1918, still inside the frame.
        s.rects.push_back({next(kWidth - 300), next(kHeight - 120), 100 + next(200), 40 + next(80)});
        // Half opaque panels, half translucent overlays.
        s.colors.push_back({static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)),
                            static_cast<Uint8>(i % 2 ? 255 : 150)});
    }
    return s;
}

void EngineFrame(benchmark::State& state) {
    std::string error;
    auto device = engine::SdlRenderDevice::CreateHeadless(kWidth, kHeight, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Uploaded once, before the loop, so the timing covers drawing only.
    auto sprite = device->CreateTexture(Disc());
    const Scene scene = Layout();
    const engine::RectI src{0, 0, kSprite, kSprite};
    for (auto _ : state) {
        device->Clear(engine::Color(0.9f, 0.85f, 0.8f, 1));
        for (const SDL_Rect& r : scene.sprites)
            device->DrawTexture(
                *sprite, src,
                {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)}, 0,
                {}, engine::Color::White());
        for (int i = 0; i < kRects; ++i) {
            const SDL_Rect& r = scene.rects[i];
            const SDL_Color& c = scene.colors[i];
            // Channels go from 0..255 to 0..1, so 150 becomes about 0.59 and 255 exactly 1.
            device->FillRect(
                {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)},
                engine::Color(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f));
        }
        device->Present();
    }
    // A rate counter is divided by the measured time: 200 iterations in 2 seconds read as 100.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RawSdlFrame(benchmark::State& state) {
    const bool opaqueFillsUnblended = state.range(0) != 0;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves the renderer null too, so one check covers both steps.
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const engine::Bitmap disc = Disc();
    std::vector<uint8_t> argb(disc.rgba.size());
    // The disc's bytes lie in R, G, B, A order; they are repacked once into the surface's own
    // format. The pitch is 4 bytes a pixel, 512 a row.
    SDL_ConvertPixels(kSprite, kSprite, SDL_PIXELFORMAT_RGBA32, disc.rgba.data(), kSprite * 4, SDL_PIXELFORMAT_ARGB8888,
                      argb.data(), kSprite * 4);
    SDL_Texture* sprite =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
    SDL_UpdateTexture(sprite, nullptr, argb.data(), kSprite * 4);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    // A renderer starts with blending off for fills; without this the translucent rectangles would
    // overwrite what lies under them.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const Scene scene = Layout();
    for (auto _ : state) {
        // The same background as EngineFrame's: 0.9, 0.85 and 0.8 of 255, rounded.
        SDL_SetRenderDrawColor(renderer, 230, 217, 204, 255);
        SDL_RenderClear(renderer);
        for (const SDL_Rect& r : scene.sprites) SDL_RenderCopy(renderer, sprite, nullptr, &r);
        for (int i = 0; i < kRects; ++i) {
            const SDL_Color& c = scene.colors[i];
            // Chosen before each fill, since the mode stays set on the renderer: the odd
            // rectangles, with alpha 255, switch blending off and the even ones switch it on
            // again. Sprites are unaffected, as a copy uses the texture's own blend mode.
            if (opaqueFillsUnblended)
                SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, &scene.rects[i]);
        }
        // SDL may queue draw calls; flushing runs them inside the timed iteration.
        SDL_RenderFlush(renderer);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The surface goes last because the software renderer draws into it without owning it.
    SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

} // namespace

BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSdlFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
