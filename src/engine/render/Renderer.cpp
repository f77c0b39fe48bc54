/*
 * Draws a world in a fixed order: cameras with a target texture, then screen cameras by depth,
 * then the canvases on top. All drawing goes through a ScreenDrawList wrapped around the real
 * device, between its BeginFrame and EndFrame, which also tells whether the frame changed. Before
 * drawing, DrawFrame may show a plain colour instead while pictures decode, and it gives back
 * textures and caches no longer in use. PNG captures read their pixels at once and are encoded on
 * worker threads, which are joined before the renderer goes away.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// Without a device both the list and `_device` are null, and the drawing methods return early on
// that.
Renderer::Renderer(IRenderDevice* device, IFontEngine* fonts, IImageCodec* images, Resources& resources)
    : _list(device ? std::make_unique<ScreenDrawList>(*device) : nullptr), _device(_list.get()), _fonts(fonts),
      _images(images), _resources(resources), _texts(std::make_unique<TextCache>(fonts, resources, device)) {}

// Workers use a raw pointer to the image codec, so they must finish before teardown goes on.
Renderer::~Renderer() { FinishCaptures(); }

Vec2i Renderer::OutputSize() const { return _device ? _device->OutputSize() : Vec2i{0, 0}; }

void Renderer::InvalidateScreen() {
    if (_list) _list->Invalidate();
}

// Only notes the wish and the current frame number; DrawFrame does the release in a later frame,
// once it is known whether the asking frame was drawn.
void Renderer::ReleaseCachesAfterFrame() {
    _releaseCaches = true;
    _drewAtAsk = false;
    _releaseCachesAsked = Time::FrameCount();
}

void Renderer::RedrawShownFrame() {
    if (_list) _list->RedrawShown();
}

// Starts a time-limited wait: plain frames end when every picture has stopped decoding or
// kPlainSeconds have passed, whichever comes first. A new call replaces the earlier colour, limit
// and pictures.
void Renderer::ShowPlainWhileDecoding(Color color, std::vector<std::shared_ptr<SpritePage>> pictures) {
    if (!_plainAllowed) return;
    _plainColor = color;
    _plainUntil = Time::UnscaledTime() + kPlainSeconds;
    _plainWaitsFor = std::move(pictures);
}

// Returns true when it has drawn the whole frame, in which case DrawFrame must draw nothing more.
// On the first call after the wait ends it clears the list and returns false, so the normal frame
// follows without a gap.
bool Renderer::DrawPlainFrame() {
    if (_plainWaitsFor.empty()) return false;
    std::erase_if(_plainWaitsFor, [](const std::shared_ptr<SpritePage>& p) { return !p->Decoding(); });
    if (_plainWaitsFor.empty() || Time::UnscaledTime() >= _plainUntil) {
        _plainWaitsFor.clear();
        return false;
    }
    _list->BeginFrame();
    _device->SetRenderTarget(nullptr);
    _device->Clear(_plainColor);
    _lastFrameChanged = _list->EndFrame();
    return true;
}

void Renderer::DrawFrame(World& world) {
    if (!_device) return;
    if (DrawPlainFrame()) return;
    // Pictures of screens left a while ago give their memory back (a phone has little), before
    // this frame makes any new ones: the old screen's and the new one's are not held together.
    // What the last frame drew stays, however long ago that was (a run that draws only some
    // frames, a window back from the background): it is most likely drawn again now.
    const double now = Time::UnscaledTime();
    // Runs at most once a second, not on each frame.
    if (now - _lastRelease >= 1) {
        _lastRelease = now;
        const double idle =
            _lastDrawAt < 0 ? kIdleTextureSeconds : std::max<double>(kIdleTextureSeconds, now - _lastDrawAt);
        _device->ReleaseCaches(kIdleTextureSeconds);
        if (_resources.ReleaseIdleTextures(idle) > 0) {
#if defined(__GLIBC__)
            // Freed pictures stay in the C heap otherwise; the frame's own scratch is reused.
            malloc_trim(0);
#endif
        }
    }
    // Asked in frame 100, this waits for a frame with another number. If frame 100 was drawn,
    // `_drewAtAsk` is true and the shorter-lived leftovers go; if it was skipped, the limit is 0.
    if (_releaseCaches && Time::FrameCount() != _releaseCachesAsked) {
        // Drawn at the frame that asked, the new screen's copies stay; else the last frame drawn
        // showed the old screen, and all go.
        _releaseCaches = false;
        _device->ReleaseCaches(_drewAtAsk ? kLastFrameOnlySeconds : 0);
    }
    // The flag is still set here only in the frame that asked, so this records that the asking
    // frame was drawn.
    if (_releaseCaches) _drewAtAsk = true;
    _lastDrawAt = now;
    _list->BeginFrame();
    auto cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->IsActiveAndEnabled(); });
    // Stable, so cameras of equal depth keep the order in which the world listed them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Off-screen cameras first, so that their pictures are ready for the screen.
    for (Camera* c : cameras) {
        if (!c->targetTexture) continue;
        _device->SetRenderTarget(c->targetTexture->TargetFor(*_device));
        RenderCamera(*c, world);
    }
    _device->SetRenderTarget(nullptr);
    bool cleared = false;
    for (Camera* c : cameras) {
        if (c->targetTexture) continue;
        // Only the first screen camera needs this: if it does not clear, black replaces what the
        // target held before. Later ones draw over the earlier cameras' picture.
        if (!cleared && c->clearFlags != CameraClear::SolidColor) _device->Clear(Color::Black());
        cleared = true;
        RenderCamera(*c, world);
    }
    if (!cleared) _device->Clear(Color::Black());
    DrawCanvases(world, *this);
    _lastFrameChanged = _list->EndFrame();
    _texts->EndFrame();
}

// Draws into the render target that is already set, so the caller must choose it first. The
// camera's PixelSize has to match that target, as positions are computed from it.
void Renderer::RenderCamera(Camera& camera, World& world) {
    if (!_device) return;
    if (camera.clearFlags == CameraClear::SolidColor) _device->Clear(camera.backgroundColor);
    const Vec2i size = camera.PixelSize();
    const float ppu = camera.PixelsPerWorldUnit();
    const Vec2 centre = camera.GetObject()->Position().XY();
    auto sprites = world.FindObjectsOfType<SpriteRenderer>();
    std::erase_if(sprites, [&](SpriteRenderer* s) {
        // Disabled, pictureless, masked-out and practically transparent sprites are dropped before
        // sorting.
        return !s->Enabled() || !s->sprite || !camera.Draws(s->GetObject()->layer) || s->color.a <= 0.001f;
    });
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* s : sprites) {
        const Sprite& sp = *s->sprite;
        const Object* o = s->GetObject();
        const Vec3 scale = o->LossyScale();
        // At 192 pixels per world unit and 100 sprite pixels per unit, k is 1.92, so a sprite 50
        // pixels wide covers 96.
        const float k = ppu / sp.pixelsPerUnit; // device pixels per sprite pixel
        const float w = sp.rect.w * k * std::fabs(scale.x), h = sp.rect.h * k * std::fabs(scale.y);
        if (w < 0.01f || h < 0.01f) continue;
        const Vec2 world = o->Position().XY();
        const float sx = (world.x - centre.x) * ppu + size.x / 2.f;
        // World y points up and device y down, hence the reversed sign: one unit above the centre
        // of a 1920-pixel view at 192 pixels per unit gives 960 - 192 = 768.
        const float sy = size.y / 2.f - (world.y - centre.y) * ppu;
        // A flip flag and a negative scale on the same axis cancel each other.
        const bool flipX = s->flipX != (scale.x < 0), flipY = s->flipY != (scale.y < 0);
        // Flipping mirrors the pivot too, so the sprite turns over in place: pivot 30 in a width
        // of 100 becomes 70.
        const float pivotX = (flipX ? sp.rect.w - sp.pivot.x : sp.pivot.x) * k * std::fabs(scale.x);
        const float pivotY = (flipY ? sp.rect.h - sp.pivot.y : sp.pivot.y) * k * std::fabs(scale.y);
        RectF dst{sx - pivotX, sy - pivotY, w, h};
        if (dst.x > size.x || dst.y > size.y || dst.x + dst.w < 0 || dst.y + dst.h < 0) continue;
        // Whole pixels keep unscaled sprites on the renderer's fast copy path.
        if (std::fabs(w - sp.rect.w) < 0.01f && std::fabs(h - sp.rect.h) < 0.01f) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        Texture* tex = sp.page->TextureFor(*_device);
        if (!tex) continue;
        _device->DrawTexture(*tex, sp.rect, dst, -o->Rotation(), {pivotX, pivotY}, s->color, flipX, flipY);
    }
}

// Draws either the whole sprite as one piece or, when sliced and bordered, as a grid of three by
// three patches whose corners keep their scaled border size while the rest stretches.
void Renderer::DrawSpriteRect(const Sprite& sprite, RectF dst, Color tint, bool sliced, float borderScale) {
    if (!_device || !sprite.page) return;
    Texture* tex = sprite.page->TextureFor(*_device);
    if (!tex) return;
    if (!sliced || !sprite.HasBorder()) {
        // A target within half a pixel of the sprite's own size is drawn at exactly that size on
        // whole pixels, avoiding a slight rescale.
        if (std::fabs(dst.w - sprite.rect.w) < 0.5f && std::fabs(dst.h - sprite.rect.h) < 0.5f) {
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(sprite.rect.w),
                   static_cast<float>(sprite.rect.h)};
        }
        _device->DrawTexture(*tex, sprite.rect, dst, 0, {}, tint);
        return;
    }
    const RectI r = sprite.rect;
    const int L = sprite.border[0], T = sprite.border[1], R = sprite.border[2], B = sprite.border[3];
    float dl = L * borderScale, dt = T * borderScale, dr = R * borderScale, db = B * borderScale;
    // Borders never overlap: shrink them together when the rectangle is small.
    if (dl + dr > dst.w && dl + dr > 0) {
        // With borders of 20 and 20 in a width of 30 the factor is 0.75, giving 15 and 15 and no
        // middle column.
        const float f = dst.w / (dl + dr);
        dl *= f;
        dr *= f;
    }
    if (dt + db > dst.h && dt + db > 0) {
        const float f = dst.h / (dt + db);
        dt *= f;
        db *= f;
    }
    // Four edges bound three columns: x 10, width 60 and borders of 20 give 10, 30, 50 and 70. The
    // source edges here and the target edges below must keep the same order, as one index picks
    // both.
    const int sx[4] = {r.x, r.x + L, r.x + r.w - R, r.x + r.w};
    const int sy[4] = {r.y, r.y + T, r.y + r.h - B, r.y + r.h};
    const float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const RectI src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            // Snap patch edges to whole pixels so that neighbouring patches leave no seams.
            const float x0 = std::round(dx[col]), x1 = std::round(dx[col + 1]);
            const float y0 = std::round(dy[row]), y1 = std::round(dy[row + 1]);
            const RectF d{x0, y0, x1 - x0, y1 - y0};
            // Empty patches are normal: a sprite without a left border has no left column.
            if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            _device->DrawTexture(*tex, src, d, 0, {}, tint);
        }
}

// Both outcomes reach `done` through Engine::Post, and an empty `done` is allowed.
void Renderer::CaptureToPng(RenderTexture& texture, const std::string& path,
                            std::function<void(bool, std::string)> done) {
    if (!_device || !_images) {
        Engine::Get().Post([done] {
            if (done) done(false, "no renderer");
        });
        return;
    }
    _device->SetRenderTarget(texture.TargetFor(*_device));
    // Pixels are read on the calling thread; the worker holds only the bitmap, so it never touches
    // the device or the texture.
    auto image = std::make_shared<Bitmap>(_device->ReadPixels({0, 0, texture.Width(), texture.Height()}));
    _device->SetRenderTarget(nullptr);
    IImageCodec* codec = _images;
    // Encoding takes tens of milliseconds: it runs on a worker, the result comes back to the main thread.
    _workers.emplace_back([codec, image, path, done] {
        std::string error;
        const bool ok = codec->SavePng(*image, path, error);
        // If the engine is already gone the result is dropped, as there is nowhere to post it.
        if (Engine* e = Engine::TryGet())
            e->Post([done, ok, error] {
                if (done) done(ok, error);
            });
    });
}

Bitmap Renderer::CaptureScreen() {
    // Without a device the caller gets an empty bitmap.
    if (!_device) return {};
    _device->SetRenderTarget(nullptr);
    const Vec2i s = _device->OutputSize();
    return _device->ReadPixels({0, 0, s.x, s.y});
}

// Waits until every image is encoded and its result posted, which does not mean that the `done`
// callbacks have run. Finished workers also stay in the list until this call.
void Renderer::FinishCaptures() {
    for (auto& t : _workers)
        if (t.joinable()) t.join();
    _workers.clear();
}

} // namespace engine
