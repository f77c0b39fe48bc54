#pragma once
// The Admob banner unit: one banner view, hidden once loaded, shown and hidden many times, and
// replaced only after a load failure.
#include "ads/core/BaseAdScript.h"
#include "engine/core/Math.h"
#include "sdk/admob/AdmobSdk.h"
#include "services/config/AppConfig.h"

namespace ads {

class AdmobBanner final : public BaseAdScript {
public:
    explicit AdmobBanner(sdk::admob::IAdmobSdk* sdk);
    ~AdmobBanner() override;

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override { return _isLoaded; }
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowingNominaly; }
    void Dispose() override;

    void Show();
    void Hide();
    // The view's size in pixels with 25 more in height; (0, 0) unless shown.
    [[nodiscard]] engine::Vec2 GetBannerSize() const;
    void LoadAd();
    void DestroyAd();
    void RequestNewAdAfter(int seconds);

    // Throws std::invalid_argument for a position the SDK has none for.
    static sdk::admob::AdPosition ConvertBannerPos_Glimmer2Admob(BannerPos position);

private:
    void OnLoaded(const sdk::admob::IBannerView* view);
    void OnLoadFailed(const sdk::admob::IBannerView* view, const std::string& message);

    services::MobileStoreConfig _mobileStoreConfig;
    sdk::admob::BannerViewPtr _bannerView;
    engine::RoutineHandle _waitForStartLoadCoroutine;
    bool _isShowingNominaly = false;
    bool _isLoaded = false;
    sdk::admob::IAdmobSdk* _sdk;
};

} // namespace ads
