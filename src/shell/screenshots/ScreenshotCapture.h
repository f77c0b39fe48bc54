#pragma once
// ScreenshotCapture: the capture package of the game. Draws what `captureCamera` sees (the couple
// and the city: world sprites only, so the game's controls, the tray and the banner are not in the
// picture), encodes it as PNG on a worker and exports it to the gallery's album, then raises the
// success or the failure event with the exported resolution. One per scene that offers screenshots.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <string>

namespace engine {
class Camera;
}

namespace app {

class ScreenshotCapture : public engine::Component {
    BV_COMPONENT(ScreenshotCapture, engine::Component)
public:
    engine::Ref<engine::Camera> captureCamera;
    std::string album = "Dress Up"; // the gallery album the pictures go to

    // Raised on the main thread after an export.
    engine::Signal<engine::Vec2i> ExportSucceeded;
    engine::Signal<engine::Vec2i> ExportFailed;

    // Takes the picture and exports it; false (and the failure event) when it cannot start.
    bool Capture();
    // The last exported file, empty before the first.
    [[nodiscard]] const std::string& LastPicture() const { return _last; }
    [[nodiscard]] bool Busy() const { return _busy; }

    // The capture component of the current scene, or null.
    [[nodiscard]] static ScreenshotCapture* Find();

private:
    void Fail(engine::Vec2i resolution, const std::string& why);
    std::string _last;
    bool _busy = false;
};

} // namespace app
