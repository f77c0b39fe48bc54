/*
 * Wires a button to the scene's screenshot capture, with the storage permission deciding what a
 * click does. The click subscription lasts only while the component is enabled.
 */
#include "shell/screenshots/ScreenshotButton.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "shell/screenshots/BtnScreenshotMultiPlatform.h"
#include "shell/screenshots/ScreenshotCapture.h"

namespace app {

BV_REFLECT(ScreenshotButton) { t.Field("button", &ScreenshotButton::button, engine::AutoLink); }

void ScreenshotButton::Start() { capture = engine::Ref<ScreenshotCapture>(ScreenshotCapture::Find()); }

void ScreenshotButton::OnEnable() {
    if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (button) _click = button->onClick.AddListener([this] { OnClick(); });
}

void ScreenshotButton::OnDisable() { _click.Reset(); }

void ScreenshotButton::OnClick() {
    // Start leaves this null in a scene without a capture component, and the press is then
    // ignored.
    if (!capture) return;
    engine::IPermissions* permissions = engine::Engine::Get().Facilities().permissions.get();
    if (!permissions) return;
    // The answer to the request is dropped, so after a grant the player presses again to take the
    // picture.
    if (permissions->Has(BtnScreenshotMultiPlatform::kStoragePermission))
        capture->Capture();
    else
        permissions->Request(BtnScreenshotMultiPlatform::kStoragePermission, [](bool) {});
}

} // namespace app
