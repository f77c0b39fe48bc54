/*
 * Turns a button press into a screen capture or a permission request, depending on the operating
 * system. The click is bound only while the component is enabled, and Start looks up the capture
 * component. OnClick classifies the system's name with PlatformOf and passes Android on to
 * AndroidScreenShoot, which relies on OnClick having checked `capture`.
 */
#include "shell/screenshots/BtnScreenshotMultiPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/screenshots/ScreenPopupLocalize.h"
#include "shell/screenshots/ScreenshotCapture.h"

namespace app {

BV_REFLECT(BtnScreenshotMultiPlatform) {
    t.Field("button", &BtnScreenshotMultiPlatform::button, engine::AutoLink);
    t.Handler("OnClick", &BtnScreenshotMultiPlatform::OnClick);
}

ScreenshotPlatform BtnScreenshotMultiPlatform::PlatformOf(const std::string& os) {
    // rfind from position 0 can match only at the very start, so "Linux 6.1" fits "Linux" but a
    // name with the word further in does not. Case counts.
    auto starts = [&os](const char* prefix) { return os.rfind(prefix, 0) == 0; };
    if (starts("Android")) return ScreenshotPlatform::Android;
    if (starts("iOS") || starts("iPhone")) return ScreenshotPlatform::IPhone;
    if (starts("Linux") || starts("Darwin") || starts("macOS") || starts("Windows")) return ScreenshotPlatform::Desktop;
    return ScreenshotPlatform::Unknown;
}

// Looked up once, so a capture component that appears later is not picked up here.
void BtnScreenshotMultiPlatform::Start() { capture = engine::Ref<ScreenshotCapture>(ScreenshotCapture::Find()); }

void BtnScreenshotMultiPlatform::OnEnable() {
    if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (button) _click = button->onClick.AddListener([this] { OnClick(); });
}

void BtnScreenshotMultiPlatform::OnDisable() { _click.Reset(); }

void BtnScreenshotMultiPlatform::OnClick() {
    if (!capture) {
        engine::Log::Editor("BtnScreenshotMultiPlatform: the scene has no screenshot capture");
        return;
    }
    const auto& device = engine::Engine::Get().Facilities().device;
    // Without a device the name is empty, matches no prefix and ends in the Unknown case.
    const std::string os = device ? device->Facts().operatingSystem : std::string();
    switch (PlatformOf(os)) {
    case ScreenshotPlatform::Android:
        AndroidScreenShoot();
        break;
    case ScreenshotPlatform::IPhone:
        break;
    case ScreenshotPlatform::Desktop:
        capture->Capture();
        break;
    case ScreenshotPlatform::Unknown:
        engine::Log::Editor("BtnScreenshotMultiPlatform: " + engine::Log::Quote(os) + " is not supported");
        break;
    }
}

void BtnScreenshotMultiPlatform::AndroidScreenShoot() {
    engine::Engine& e = engine::Engine::Get();
    engine::Log::Info("ZXC: AndroidScreenShoot");
    // Without a device the level counts as 0, so the permission decides.
    const int sdk = e.Facilities().device ? e.Facilities().device->Facts().osLevel : 0;
    engine::Log::Info("ZXC: sdkVersion = " + std::to_string(sdk));
    engine::IPermissions* permissions = e.Facilities().permissions.get();
    const bool granted = permissions && permissions->Has(kStoragePermission);
    engine::Log::Info(std::string("ZXC: ExternalStorageWrite = ") + (granted ? "True" : "False"));
    // Level 33 captures whatever the permission says; level 32 captures only when it is granted
    // and otherwise falls through to the request.
    if (sdk >= kFirstLevelWithoutPermission || granted) {
        engine::Log::Info("ZXC: capture starts");
        capture->Capture();
        return;
    }
    engine::Log::Info("ZXC: RequestUserPermission");
    // The answer is dropped, so granting the permission does not start a capture; that takes
    // another press. The popup below does not wait for the answer either.
    if (permissions) permissions->Request(kStoragePermission, [](bool) {});
    if (ScreenPopupLocalize* popup = ScreenPopupLocalize::Instance()) popup->ExportFailurePermissionCallback();
}

} // namespace app
