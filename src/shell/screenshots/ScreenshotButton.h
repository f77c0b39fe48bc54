#pragma once
// ScreenshotButton: a simpler camera button: captures when the storage permission is granted, else
// asks for it (no popup).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

namespace engine {
class Button;
}

namespace app {

class ScreenshotCapture;

class ScreenshotButton : public engine::Component {
    BV_COMPONENT(ScreenshotButton, engine::Component)
public:
    engine::Ref<engine::Button> button;
    engine::Ref<ScreenshotCapture> capture;

    void OnClick();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription _click;
};

} // namespace app
