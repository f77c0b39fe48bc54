#pragma once
// The Admob interstitial unit.
#include "ads/admob/AdmobFullscreenAdScript.h"

namespace ads {

class AdmobInterstitial final : public AdmobFullscreenAdScript {
public:
    explicit AdmobInterstitial(sdk::admob::IAdmobSdk* sdk);
    // Not ready: nothing happens and the callback is not called.
    void Show(Callback callOnClose);

protected:
    [[nodiscard]] std::string AdUnitId() const override { return _mobileStoreConfig.Admob_idInterstitial; }
    void OnFailedToOpen(const std::string& message) override;
    void OnClosed() override;

private:
    Callback _onClose;
};

} // namespace ads
