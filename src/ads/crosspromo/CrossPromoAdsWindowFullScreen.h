#pragma once
// A full-screen cross-promotion window. Each time it opens, its backdrop fades in, the promoted
// application's name is set in the device language, and a progress bar runs (10 seconds for a
// rewarded window, 5 when the store's BackFill_skippableReward is set, 3 for the others) before
// the close button grows in. Closing it before then is not offered.
#include "ads/crosspromo/CrossPromoAdsWindow.h"
#include "ads/crosspromo/CrossPromoLocalizator.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace ads {

class CrossPromoAdsWindowFullScreen : public CrossPromoAdsWindow {
    BV_COMPONENT(CrossPromoAdsWindowFullScreen, CrossPromoAdsWindow)
public:
    static constexpr float REWARD_TIME = 10;
    static constexpr float CHILDRENS_REWARD_TIME = 5;
    static constexpr float INTERSTITIAL_TIME = 3;
    static constexpr const char* NotLocalized = "Can't localize AppName";

    engine::Ref<engine::Image> _progressBar;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _appNameText;
    engine::Ref<engine::Image> _bgImage;

    // Seconds the progress bar runs before the close button appears.
    [[nodiscard]] float WaitingTime() const;
    // The promoted application's name for the device language, or "Can't localize AppName".
    [[nodiscard]] std::string GetTranslatedAppName() const;

    void OnEnable() override;

private:
    engine::Routine Progress(float seconds);
    CrossPromoLocalizator _localizator;
};

} // namespace ads
