#pragma once
// ScreenPopupLocalize: the popup that tells the player whether the screenshot was saved. While
// enabled it listens to the capture package's two export events (once, however often it is
// enabled); its close button hides it and then offers an interstitial.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "services/container/Container.h"

#include <string>

namespace ads {
class IAdsService;
}

namespace services {
class ScreenHub;
}

namespace app {

class Localization;
class ScreenshotCapture;

class ScreenPopupLocalize : public engine::Component {
    BV_COMPONENT(ScreenPopupLocalize, engine::Component)
public:
    static constexpr const char* kSaved = "ScreenSaved";
    static constexpr const char* kFailed = "ScreenFailed";
    static constexpr const char* kProductName = "App/Name";

    engine::Ref<engine::Object> popupScreenshot;
    std::string msgLoc; // the term last shown

    void Construct(services::Optional<ads::IAdsService> ads, services::Optional<Localization> l10n,
                   services::Optional<services::ScreenHub> screens);

    void ShowScreenshotStatusPopup(const std::string& msg);
    void ExportSuccessCallback(engine::Vec2i resolution);
    void ExportFailureCallback(engine::Vec2i resolution);
    void ExportFailurePermissionCallback();
    void CloseScreenshotStatusPopup();
    void Clear();

    // The popup of the current scene, or null.
    [[nodiscard]] static ScreenPopupLocalize* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    [[nodiscard]] std::string Localised(const std::string& term, const std::string& fallback) const;
    ads::IAdsService* _ads = nullptr;
    Localization* _l10n = nullptr;
    services::ScreenHub* _screens = nullptr;
    engine::Subscription _succeeded;
    engine::Subscription _failed;
};

} // namespace app
