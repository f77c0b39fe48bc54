#pragma once
// The Admob app-open unit: off unless Admob_useAppOpen; shows itself when the app comes back to
// the foreground, unless paused (the ad service pauses it while another full-screen ad is up).
#include "ads/admob/AdmobFullscreenAdScript.h"
#include "engine/core/Signal.h"

namespace ads {

class AdmobAppOpen final : public AdmobFullscreenAdScript {
public:
    explicit AdmobAppOpen(sdk::admob::IAdmobSdk* sdk);

    engine::Signal<> OnBeforeShow;
    engine::Signal<> OnAfterClose;

    [[nodiscard]] bool IsPaused() const { return _isPaused; }
    void SetIsPaused(bool paused) { _isPaused = paused; }

    void Show(Callback callOnClose);
    void Dispose() override;
    // The SDK's application-state change, on the main thread.
    void OnAppStateChanged(sdk::admob::AppState state);

protected:
    [[nodiscard]] std::string AdUnitId() const override { return _mobileStoreConfig.Admob_idAppopen; }
    void OnFailedToOpen(const std::string& message) override;
    void OnClosed() override;
    [[nodiscard]] bool ShouldStart(const services::MobileStoreConfig& config) const override {
        return config.Admob_useAppOpen;
    }
    void OnStarted() override;

private:
    Callback _onClose;
    bool _isPaused = false;
};

} // namespace ads
