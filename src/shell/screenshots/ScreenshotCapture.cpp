#include "shell/screenshots/ScreenshotCapture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "shell/presentation/FeedbackLayer.h"

#include <memory>

namespace app {

using engine::Vec2i;

BV_REFLECT(ScreenshotCapture) {
    t.Field("captureCamera", &ScreenshotCapture::captureCamera);
    t.Field("album", &ScreenshotCapture::album);
}

ScreenshotCapture* ScreenshotCapture::Find() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<ScreenshotCapture>() : nullptr;
}

void ScreenshotCapture::Fail(Vec2i resolution, const std::string& why) {
    engine::Log::Error("Screenshot not saved: " + why);
    ExportFailed.Raise(resolution);
}

bool ScreenshotCapture::Capture() {
    engine::Engine& e = engine::Engine::Get();
    const Vec2i size = e.ScreenSize();
    // One picture at a time: a second press while one is written would only export it twice.
    if (_busy) return false;
    engine::IRenderDevice* device = e.GetRenderer().Device();
    engine::IGalleryExport* gallery = e.Facilities().gallery.get();
    if (!captureCamera || !device || !gallery || size.x <= 0 || size.y <= 0) {
        Fail(size, "no camera, renderer or gallery");
        return false;
    }
    std::string error;
    const std::string path = gallery->ReservePicture(album, ".png", error);
    if (path.empty()) {
        Fail(size, error);
        return false;
    }
    // What the camera sees, at the screen's size; the controls are drawn by the canvases, not here,
    // and the feedback on screen (a sparkle, the active doll's marker) is no part of the picture.
    auto target = std::make_shared<engine::RenderTexture>(size.x, size.y);
    engine::Camera& cam = *captureCamera;
    const auto ownTarget = cam.targetTexture;
    const int ownMask = cam.cullingMask;
    cam.targetTexture.reset();
    cam.cullingMask = WithoutFeedback(ownMask);
    device->SetRenderTarget(target->TargetFor(*device));
    e.GetRenderer().RenderCamera(cam, e.GetWorld());
    device->SetRenderTarget(nullptr);
    cam.targetTexture = ownTarget;
    cam.cullingMask = ownMask;
    _busy = true;
    engine::Ref<ScreenshotCapture> self(this);
    // The pixels are read at once: the target goes now, not after the picture is written.
    e.GetRenderer().CaptureToPng(*target, path, [self, path, size](bool ok, const std::string& why) {
        engine::IGalleryExport* g = engine::Engine::Get().Facilities().gallery.get();
        if (ok) {
            if (g) g->Publish(path);
        } else if (g) {
            g->Abandon(path);
        }
        ScreenshotCapture* me = self.Get();
        if (!me) return;
        me->_busy = false;
        if (ok) {
            me->_last = path;
            me->ExportSucceeded.Raise(size);
        } else {
            me->Fail(size, why);
        }
    });
    return true;
}

} // namespace app
