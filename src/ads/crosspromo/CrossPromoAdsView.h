#pragma once
// Holds the cross-promotion windows inside the ad service's template and answers the in-house
// adapters: opens one full-screen window per request, shows and hides the banner strip, tells its
// size and whether a window of a type is open.
//
// While a full-screen window is open the banners are paused with the view as the suspender; the
// window's close or skip resumes them and then reports to the caller.
#include "ads/core/AdsWindowHost.h"
#include "ads/core/IAdsService.h"
#include "ads/crosspromo/CrossPromoTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Image;
}

namespace ads {

class CrossPromoAdsWindow;

class CrossPromoAdsView : public AdsWindowHost {
    BV_COMPONENT(CrossPromoAdsView, AdsWindowHost)
public:
    std::vector<CrossPromoBtnColor> _colors;
    std::vector<engine::Ref<CrossPromoAdsWindow>> _adsWindows;
    engine::Ref<engine::Image> _dummyBg;
    engine::Ref<engine::Object> _dummyCanvas;

    // The ad service this view reports to. The service hands itself over when it is made (the view
    // lives inside the service's own template, so the container can't inject it).
    void SetAdsService(IAdsService* adsService) override { _adsService = adsService; }

    // Colours every window's link button for the target store.
    void Init();
    // The colour of the first entry for the target store, or none.
    [[nodiscard]] std::optional<engine::Color> BtnColor() const;

    void ShowReward(BoolCallback closeCallback);
    void ShowRewardedInterstitial(BoolCallback closeCallback);
    void ShowInterstitial(Callback closeCallback);
    void ShowAppOpen(Callback) {}

    // Shows the banner windows named "..._Top"; hides every banner window.
    void ShowBanner();
    void HideBanner();
    // Screen width and the banner strip's height in pixels, or (0, 0) with no banner open.
    [[nodiscard]] engine::Vec2 GetBannerSize() const;
    [[nodiscard]] bool IsWindowActive(AdsType adsType) const;

    // A dimming overlay for controls that want one.
    void EnableDummy();
    void DisableDummy();

private:
    [[nodiscard]] CrossPromoAdsWindow* PickWindow(AdsType type) const;
    bool OpenFullscreen(AdsType type);
    void OnRewardClosed(bool result);
    void OnRewardInterClosed(bool result);
    void OnInterstitialClosed(bool result);
    void ResumeBanners();

    IAdsService* _adsService = nullptr;
    BoolCallback _rewardCloseCallback;
    BoolCallback _rewardInterCloseCallback;
    Callback _interstitialCloseCallback;
};

} // namespace ads
