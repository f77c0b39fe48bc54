// A whole engine frame (update and draw) of a scene with 100 sprites and 60 UI elements at
// 1080x1920 on the headless software renderer, next to the same draw calls issued straight to SDL.
// Also: loading a scene, and how long a 1024x1024 PNG capture holds the main thread.
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1080, kH = 1920, kSprites = 100, kImages = 50, kTexts = 10, kSprite = 128, kIcon = 96;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::shared_ptr<engine::Bitmap> Disc(int size, uint8_t tint) {
    auto image = std::make_shared<engine::Bitmap>(size, size);
    const float r = size / 2.f - 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f);
            uint8_t* p = image->Pixel(x, y);
            p[0] = tint;
            p[1] = static_cast<uint8_t>(200 - y % 200);
            p[2] = 150;
            p[3] = static_cast<uint8_t>(std::clamp(r - d, 0.f, 1.f) * 255);
        }
    return image;
}

struct Layout {
    std::vector<engine::Vec2> sprites, images, texts; // top-left pixel positions
};

Layout MakeLayout() {
    Layout l;
    uint32_t seed = 777;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < kSprites; ++i) l.sprites.push_back({next(kW - kSprite), next(kH - kSprite)});
    for (int i = 0; i < kImages; ++i) l.images.push_back({next(kW - kIcon), next(kH - kIcon)});
    for (int i = 0; i < kTexts; ++i) l.texts.push_back({next(kW - 400), next(kH - 80)});
    return l;
}

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::Log::SetConsole(false);
    engine::SdlPlatformOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.audio = false;
    std::shared_ptr<engine::SdlPlatform> sdl = engine::CreateSdlPlatform(o);
    if (!sdl) return nullptr;
    engine::Platform p;
    p.render = std::move(sdl->render);
    p.window = std::move(sdl->window);
    p.images = std::move(sdl->images);
    p.fonts = std::move(sdl->fonts);
    p.keepAlive = sdl;
    engine::EngineOptions eo;
    eo.assetsRoot = BV_ASSET_DIR;
    eo.headless = true;
    eo.developmentBuild = false;
    auto e = std::make_unique<engine::Engine>(eo, std::move(p));
    e->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Bench"));
    return e;
}

void EngineFrame(benchmark::State& state) {
    auto e = MakeEngine();
    if (!e) return state.SkipWithError("no SDL platform");
    using namespace engine;
    const Layout l = MakeLayout();
    Object* cam = Object::Create("Camera");
    cam->AddComponent<Camera>()->orthographicSize = kH / 200.f; // 100 pixels per unit: sprites draw unscaled
    auto spriteA = Sprite::FromImage("disc", Disc(kSprite, 90));
    for (int i = 0; i < kSprites; ++i) {
        Object* o = Object::Create("Sprite");
        // Centre pivot: top-left pixel position -> world centre.
        o->localPosition = {(l.sprites[i].x + kSprite / 2.f - kW / 2.f) / 100.f,
                            (kH / 2.f - l.sprites[i].y - kSprite / 2.f) / 100.f, 0};
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = spriteA;
        sr->sortingOrder = i % 3;
    }
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    auto icon = Sprite::FromImage("icon", Disc(kIcon, 200));
    for (int i = 0; i < kImages; ++i) {
        Object* o = Object::Create("Image", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {l.images[i].x, -l.images[i].y};
        rt->sizeDelta = {kIcon, kIcon};
        o->AddComponent<Image>()->sprite = icon;
    }
    for (int i = 0; i < kTexts; ++i) {
        Object* o = Object::Create("Label", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {l.texts[i].x, -l.texts[i].y};
        rt->sizeDelta = {400, 80};
        auto* t = o->AddComponent<Text>();
        t->text = "Label " + std::to_string(i);
        t->fontSize = 40;
        t->alignment = TextAnchor::UpperLeft;
    }
    e->Step(1.f / 60); // first frame makes the textures
    for (auto _ : state) e->Step(1.f / 60);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void RawSdlFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return state.SkipWithError("SDL init");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    auto make = [&](const engine::Bitmap& b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(b.rgba.data()), b.width, b.height, 32,
                                                            b.width * 4, SDL_PIXELFORMAT_ABGR8888);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        return t;
    };
    SDL_Texture* disc = make(*Disc(kSprite, 90));
    SDL_Texture* icon = make(*Disc(kIcon, 200));
    TTF_Font* font = TTF_OpenFont(kFont, 40);
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelSizes;
    for (int i = 0; i < kTexts; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, ("Label " + std::to_string(i)).c_str(), {255, 255, 255, 255});
        labels.push_back(SDL_CreateTextureFromSurface(r, s));
        labelSizes.push_back({0, 0, s->w, s->h});
        SDL_FreeSurface(s);
    }
    const Layout l = MakeLayout();
    for (auto _ : state) {
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int order = 0; order < 3; ++order)
            for (int i = order; i < kSprites; i += 3) {
                const SDL_FRect d{l.sprites[i].x, l.sprites[i].y, kSprite, kSprite};
                SDL_RenderCopyF(r, disc, nullptr, &d);
            }
        for (int i = 0; i < kImages; ++i) {
            const SDL_FRect d{l.images[i].x, l.images[i].y, kIcon, kIcon};
            SDL_RenderCopyF(r, icon, nullptr, &d);
        }
        for (int i = 0; i < kTexts; ++i) {
            const SDL_FRect d{l.texts[i].x, l.texts[i].y, static_cast<float>(labelSizes[i].w),
                              static_cast<float>(labelSizes[i].h)};
            SDL_RenderCopyF(r, labels[i], nullptr, &d);
        }
        SDL_RenderPresent(r);
    }
    for (auto* t : labels) SDL_DestroyTexture(t);
    TTF_CloseFont(font);
    SDL_DestroyTexture(icon);
    SDL_DestroyTexture(disc);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    TTF_Quit();
    SDL_Quit();
}
BENCHMARK(RawSdlFrame)->Unit(benchmark::kMillisecond);

void LoadScene(benchmark::State& state) {
    auto e = MakeEngine();
    if (!e) return state.SkipWithError("no SDL platform");
    e->Scenes().LoadNow("Start"); // sprites and fonts cached, as on every load after the first
    for (auto _ : state) {
        if (!e->Scenes().LoadNow("Start")) return state.SkipWithError(e->Scenes().LastError().c_str());
    }
}
BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond);

// Time the main thread is held by a capture of a 1024x1024 target to PNG (read-back on the main
// thread, encoding and writing on a worker). The worker's time is reported as a counter.
void CapturePngMainThread(benchmark::State& state) {
    auto e = MakeEngine();
    if (!e) return state.SkipWithError("no SDL platform");
    engine::RenderTexture target(1024, 1024);
    const std::string path = (std::filesystem::temp_directory_path() / "bv-bench-capture.png").string();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        e->GetRenderer().CaptureToPng(target, path, nullptr);
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        e->GetRenderer().FinishCaptures();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++n;
        state.ResumeTiming();
    }
    state.counters["worker_ms"] = n ? total / n : 0;
    std::filesystem::remove(path);
}
BENCHMARK(CapturePngMainThread)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
