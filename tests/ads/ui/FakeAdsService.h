#pragma once
// An ad service that only reports a banner size and raises the banner event when told: what the
// UI components of the ad library read from it.
#include "ads/support/QuietAdsService.h"

namespace adstest {

class BannerOnlyAdsService : public QuietAdsService {
public:
    void SetBanner(float widthPx, float heightPx) {
        _size = {widthPx, heightPx};
        banner.Raise();
    }

    bool IsBannerShowed() const override { return _size.y > 0; }
    engine::Vec2 GetBannerSize() override { return _size; }

private:
    engine::Vec2 _size;
};

} // namespace adstest
