#pragma once
// BtnScreenshotMultiPlatform: the dress-up screen's camera button. What a press does depends on the
// platform: on Android the capture needs the storage permission up to SDK level 32 (asked for, with
// the failure popup, when missing; the player presses again once it is granted); on an iPhone
// nothing; on the desktop the capture runs at once.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <string>

namespace engine {
class Button;
}

namespace app {

class ScreenshotCapture;

enum class ScreenshotPlatform { Android, IPhone, Desktop, Unknown };

class BtnScreenshotMultiPlatform : public engine::Component {
    BV_COMPONENT(BtnScreenshotMultiPlatform, engine::Component)
public:
    static constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
    // From this SDK level on, saving to the gallery needs no storage permission.
    static constexpr int kFirstLevelWithoutPermission = 33;

    engine::Ref<engine::Button> button;
    engine::Ref<ScreenshotCapture> capture; // found when the button starts

    void OnClick();
    // The platform an operating-system name stands for ("Android 13", "iOS 17", "Linux 6.1").
    [[nodiscard]] static ScreenshotPlatform PlatformOf(const std::string& operatingSystem);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AndroidScreenShoot();
    engine::Subscription _click;
};

} // namespace app
