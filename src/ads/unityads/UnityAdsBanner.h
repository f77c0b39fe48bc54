#pragma once
// The Unity Ads banner unit: loaded once at the configured position, then only shown and hidden;
// a banner that fails to load is not asked for again in this run.
#include "ads/core/BaseAdScript.h"
#include "engine/core/Math.h"
#include "sdk/unityads/UnityAdsSdk.h"
#include "services/config/AppConfig.h"

namespace ads {

class UnityAdsBanner final : public BaseAdScript {
public:
    explicit UnityAdsBanner(sdk::unityads::IUnityAdsSdk* sdk) : BaseAdScript(AdsType::Banner), _sdk(sdk) {}

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override { return _isLoaded; }
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowingNominaly; }
    void Dispose() override {}

    void Show();
    void Hide();
    // The screen width by a 50 dp banner (90 dp over a 6.5-inch diagonal); (0, 0) unless shown.
    [[nodiscard]] engine::Vec2 GetBannerSize() const;
    [[nodiscard]] bool IsShowingReal() const { return _isShowingReal; }

    // Throws std::invalid_argument for a position the SDK has none for.
    static sdk::unityads::BannerPosition ConvertBannerPos_Glimmer2UnityAds(BannerPos position);

private:
    void LoadAd();

    services::MobileStoreConfig _mobileStoreConfig;
    sdk::unityads::BannerPosition _bannerPosition = sdk::unityads::BannerPosition::TopCenter;
    bool _isShowingReal = false;
    bool _isShowingNominaly = false;
    bool _isLoaded = false;
    float _deviceDiagonalInInches = 0;
    sdk::unityads::IUnityAdsSdk* _sdk;
};

} // namespace ads
