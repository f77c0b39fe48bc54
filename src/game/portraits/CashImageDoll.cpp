/*
 * Renders a portrait from a camera, keeps its pixels in memory and writes them as a PNG. A holder
 * in cash mode prepares its camera in Awake; MakePicture then sets the shared file name and calls
 * Cash, which draws through DrawIntoTarget. A holder in uncash mode picks up the shared capture in
 * Start through UnCash. CashLayerToFile takes the same drawing path but leaves the shared state
 * alone. DrawIntoTarget leaves the target bound on success, so both of its callers have to bind
 * the screen again.
 */
#include "game/portraits/CashImageDoll.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "game/portraits/CouplePictureRemaker.h"
#include "game/portraits/DollImgLoading.h"
#include "services/container/ScreenHub.h"
#include "shell/presentation/FeedbackLayer.h"

#include <filesystem>

namespace game {

namespace {
// What the portrait holders of one engine share.
struct SharedPortrait {
    std::shared_ptr<CashedImage> cashed;
    std::string saveFileName;
};
SharedPortrait& Shared() { return engine::CurrentWorldShared<SharedPortrait>(); }
} // namespace

std::shared_ptr<CashedImage>& CashImageDoll::cashed() { return Shared().cashed; }
std::string& CashImageDoll::saveFileName() { return Shared().saveFileName; }

using namespace engine;

BV_REFLECT(CashImageDoll) {
    t.Field("mode", &CashImageDoll::mode, CanBeZero);
    t.Field("images", &CashImageDoll::images, CanBeEmpty);
    t.Field("textureWidth", &CashImageDoll::textureWidth);
    t.Field("textureHeight", &CashImageDoll::textureHeight);
}

std::string CashImageDoll::SavePath() {
    // Joining with an absolute path replaces the folder, so a file name that is already a full
    // path passes through unchanged.
    return (std::filesystem::path(Application::PersistentDataPath()) / saveFileName()).string();
}

void CashImageDoll::Construct(services::ScreenHub& screens) {
    _screens = &screens;
    if (mode == Mode::cash) screens.Join(*this);
}

void CashImageDoll::MakePicture(int coupleId) {
    // The name has to be set before Cash, which reads it to build the output path.
    saveFileName() = DollImgLoading::CreateCoupleImagePath(coupleId);
    // The couples list may already show (the child went back to it): its card takes the new picture.
    Cash(true, [coupleId](bool ok) {
        if (ok) DollImgLoading::LoadShownCards(coupleId);
    });
}

void CashImageDoll::MakeStoredPicture(int coupleId) {
    if (auto* remaker = GetComponent<CouplePictureRemaker>())
        remaker->Remake(coupleId);
    else
        Log::Error("CashImageDoll on '" + GetObject()->Name() + "': no CouplePictureRemaker; the picture stays");
}

void CashImageDoll::Awake() {
    services::InjectSelf(*this);
    if (mode != Mode::cash) return;
    if (auto* cam = GetObject()->GetComponent<Camera>()) {
        if (!cam->targetTexture) cam->targetTexture = std::make_shared<RenderTexture>(textureWidth, textureHeight);
        cam->SetEnabled(false);
    }
}

void CashImageDoll::Start() {
    if (mode != Mode::uncash) return;
    // This runs once per holder: a capture made later does not reach these images by itself. With
    // no capture, UnCash leaves spr null and the loop clears the images.
    UnCash();
    for (auto& img : images)
        if (img) img->sprite = spr;
}

void CashImageDoll::OnDestroy() {
    spr.reset();
    if (_screens) _screens->Leave(*this);
}

RenderTexture* CashImageDoll::DrawIntoTarget(int cullingMask) {
    auto* cam = GetObject()->GetComponent<Camera>();
    Engine& engine = Engine::Get();
    IRenderDevice* device = engine.GetRenderer().Device();
    if (!cam || !cam->targetTexture || !device) {
        Log::Error("CashImageDoll on '" + GetObject()->Name() +
                   "': needs a camera with a target texture and a renderer; no picture taken");
        return nullptr;
    }
    RenderTexture& target = *cam->targetTexture;
    // The camera's own mask is kept and put back because Cash passes it in for the next portrait.
    // Without that, a portrait taken after CashLayerToFile(31, ...) would draw nothing but layer
    // 31.
    const int mask = cam->cullingMask;
    // The child's on-screen feedback (a sparkle, the active doll's marker) never goes into a portrait.
    cam->cullingMask = app::WithoutFeedback(cullingMask);
    device->SetRenderTarget(target.TargetFor(*device));
    engine.GetRenderer().RenderCamera(*cam, engine.GetWorld());
    cam->cullingMask = mask;
    return &target;
}

void CashImageDoll::Cash(bool saveToDevice) { Cash(saveToDevice, nullptr); }

void CashImageDoll::Cash(bool saveToDevice, std::function<void(bool)> written) {
    // The old capture is dropped before drawing, so a failed drawing leaves cashed() null instead
    // of an outdated picture.
    cashed().reset();
    auto* cam = GetObject()->GetComponent<Camera>();
    // The 0 stands in when there is no camera, a case DrawIntoTarget rejects before it uses the
    // mask.
    RenderTexture* target = DrawIntoTarget(cam ? cam->cullingMask : 0);
    if (!target) return;
    Engine& engine = Engine::Get();
    IRenderDevice* device = engine.GetRenderer().Device();
    // The read-back relies on the target DrawIntoTarget left bound, so it has to come before the
    // screen is bound again.
    cashed() = std::make_shared<CashedImage>(device->ReadPixels({0, 0, target->Width(), target->Height()}));
    // The screen is the target between frames; it is what is restored.
    device->SetRenderTarget(nullptr);
    // Without a wish to save or a file name the capture stays in memory, and `written` is not
    // called.
    if (!saveToDevice || saveFileName().empty()) return;
    // The callback runs later, when saveFileName() may already name another couple's file, so it
    // carries its own copy of the path.
    const std::string path = SavePath();
    engine.GetRenderer().CaptureToPng(*target, path,
                                      [path, written = std::move(written)](bool ok, const std::string& error) {
                                          if (!ok) Log::Error("CashImageDoll: cannot write '" + path + "': " + error);
                                          if (written) written(ok);
                                      });
}

bool CashImageDoll::CashLayerToFile(int layer, const std::string& path, std::function<void(bool)> done) {
    if (layer < 0 || layer > 31) {
        Log::Error("CashImageDoll: layer " + std::to_string(layer) + " is no layer; no picture taken");
        return false;
    }
    // Layer 3 gives the mask 8. The shift is done on an unsigned value because layer 31 lands on
    // the top bit, the sign bit of an int.
    RenderTexture* target = DrawIntoTarget(static_cast<int>(1u << layer));
    if (!target) return false;
    Engine& engine = Engine::Get();
    // There is no read-back here: the picture goes from the target to the file, and cashed() keeps
    // what it had.
    engine.GetRenderer().Device()->SetRenderTarget(nullptr);
    engine.GetRenderer().CaptureToPng(*target, path, [path, done = std::move(done)](bool ok, const std::string& error) {
        if (!ok) Log::Error("CashImageDoll: cannot write '" + path + "': " + error);
        if (done) done(ok);
    });
    // True means that the writing was started; whether the file was written is told through
    // `done`.
    return true;
}

// Works from the pixels in cashed() and not from a camera, so a holder without one can write a
// capture that another holder made.
bool CashImageDoll::SaveToDevice() {
    IImageCodec* codec = Engine::Get().Facilities().images.get();
    if (!cashed() || !codec || saveFileName().empty()) {
        Log::Error("CashImageDoll: nothing to write (no capture, codec or file name)");
        return false;
    }
    std::string error;
    if (!codec->SavePng(cashed()->pixels, SavePath(), error)) {
        Log::Error("CashImageDoll: cannot write '" + SavePath() + "': " + error);
        return false;
    }
    return true;
}

void CashImageDoll::DeleteFromDevice() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and the result is dropped, so a
    // file that is already gone passes silently.
    std::filesystem::remove(SavePath(), ec);
}

// The sprite's pointer uses shared_ptr's aliasing form: it points at the pixels but owns the whole
// CashedImage, so the sprite's picture outlives the reset at the start of the next Cash.
void CashImageDoll::UnCash() {
    if (!cashed()) {
        spr.reset();
        return;
    }
    // The sprite shares the capture instead of copying it.
    spr = Sprite::FromImage("DollImage", std::shared_ptr<Bitmap>(cashed(), &cashed()->pixels), 100);
}

} // namespace game
