#pragma once
// The Kidoz interstitial unit.
#include "ads/core/IAdsImplementation.h"
#include "ads/kidoz/KidozFullscreenAdScript.h"

namespace ads {

class KidozInterstitial final : public KidozFullscreenAdScript {
public:
    explicit KidozInterstitial(sdk::kidoz::IKidozSdk* sdk)
        : KidozFullscreenAdScript(AdsType::Interstitial, "Kidoz - Interstitial", sdk) {}
    // Nothing loaded: nothing happens and the callback is not called.
    void Show(Callback callOnClose);

protected:
    [[nodiscard]] FormatEvents Events(sdk::kidoz::KidozEvents& all) const override {
        return {&all.interstitialReady, &all.interstitialLoadFailed, &all.interstitialNoOffers, &all.interstitialOpened,
                &all.interstitialClosed};
    }
    void RequestLoad() override { _sdk->LoadInterstitial(false); }
    void OnClosed() override;

private:
    Callback _callOnClose;
};

} // namespace ads
