#pragma once
// CashImageDoll: the couple's portrait. On the capture camera (mode `cash`) it renders that camera
// into its target once per capture, keeps the pixels as the one shared in-memory picture and,
// when asked, writes them as a PNG file; on a display holder (mode `uncash`) it shows the last
// capture on its images. The capture camera stays disabled so that it draws only when asked.
//
// The capture holder answers the dress-up screen's picture requests (ICouplePortrait) once it has
// joined the engine's screens.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Image.h"
#include "game/dressup/ICouplePortrait.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class RenderTexture;
class Sprite;
} // namespace engine

namespace services {
class ScreenHub;
}

namespace game {

// A captured picture; counts the live ones, so a test sees that a new capture frees the old.
struct CashedImage {
    engine::Bitmap pixels;
    explicit CashedImage(engine::Bitmap b) : pixels(std::move(b)) { ++live; }
    ~CashedImage() { --live; }
    CashedImage(const CashedImage&) = delete;
    CashedImage& operator=(const CashedImage&) = delete;
    static inline int live = 0;
};

class CashImageDoll : public engine::Component, public ICouplePortrait {
    BV_COMPONENT(CashImageDoll, engine::Component)
public:
    enum class Mode { cash = 0, uncash = 1 };

    // Shared by every holder of one engine and outliving scene changes (kept by the engine's world,
    // so two engines never share a picture): the last capture, or null.
    static std::shared_ptr<CashedImage>& cashed();
    // Where the next capture is written: relative to the persistent data folder, or a full path.
    static std::string& saveFileName();

    Mode mode = Mode::cash;
    std::vector<engine::Ref<engine::Image>> images; // display holder: shows the capture
    std::shared_ptr<engine::Sprite> spr;
    // Size of the render target made when the camera has none.
    int textureWidth = 512;
    int textureHeight = 512;

    // Captures now; with `saveToDevice` and a file name, also writes the file (on a worker).
    void Cash(bool saveToDevice);
    // The same; `written` is told on the main thread whether the file was written.
    void Cash(bool saveToDevice, std::function<void(bool ok)> written);
    // Captures only the objects on `layer` and writes the picture to `path` (on a worker), leaving
    // `cashed` and `saveFileName` as they were: a picture made again for a card must not replace
    // the one the screens show. `done(ok)` runs on the main thread at a later frame end. False
    // (and no call of `done`) when nothing could be drawn.
    bool CashLayerToFile(int layer, const std::string& path, std::function<void(bool ok)> done);
    // Writes `cashed` to the file now; false (with an error-log line) when it cannot.
    bool SaveToDevice();
    void DeleteFromDevice();
    void UnCash();
    // The file `saveFileName` names.
    [[nodiscard]] static std::string SavePath();

    // The capture holder: `saveFileName` := the couple's picture path, then Cash(true). The couple's
    // cards on screen show the new picture once it is written.
    void MakePicture(int coupleId) override;
    // By the CouplePictureRemaker beside it on the capture camera.
    void MakeStoredPicture(int coupleId) override;
    // A capture holder joins the engine's screens.
    void Construct(services::ScreenHub& screens);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Draws the camera (with `cullingMask` for this drawing only) into its target; the target
    // stays bound for a read-back. Null (with an error-log line) when there is nothing to draw with.
    engine::RenderTexture* DrawIntoTarget(int cullingMask);
    services::ScreenHub* _screens = nullptr;
};

} // namespace game
