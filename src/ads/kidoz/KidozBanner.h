#pragma once
// The Kidoz banner unit: loaded without automatic show at the configured position, reloaded after
// a load error, then shown and hidden.
#include "ads/core/BaseAdScript.h"
#include "engine/core/Math.h"
#include "sdk/kidoz/KidozSdk.h"
#include "services/config/AppConfig.h"

#include <utility>
#include <vector>

namespace ads {

class KidozBanner final : public BaseAdScript {
public:
    explicit KidozBanner(sdk::kidoz::IKidozSdk* sdk) : BaseAdScript(AdsType::Banner), _sdk(sdk) {}
    ~KidozBanner() override;

    void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
              const services::AppConfig& appConfig) override;
    [[nodiscard]] bool IsReadyToShow() const override { return _isLoaded; }
    [[nodiscard]] bool IsExecutingNow() const override { return _isShowingNominaly; }
    void Dispose() override;

    void Show();
    void Hide();
    // The screen width by a 50 dp banner (90 dp over a 6.5-inch diagonal); (0, 0) unless shown.
    [[nodiscard]] engine::Vec2 GetBannerSize() const;
    void LoadAd();
    void RequestNewAdAfter(int seconds);

    // Throws std::invalid_argument for a position the SDK has none for (the centre row).
    static sdk::kidoz::BannerPosition ConvertBannerPos_Glimmer2Kidoz(BannerPos position);

private:
    void Subscribe(sdk::kidoz::KidozEvent& event, std::function<void(const std::string&)> handler);

    services::MobileStoreConfig _mobileStoreConfig;
    sdk::kidoz::BannerPosition _bannerPosition = sdk::kidoz::BannerPosition::Top;
    engine::RoutineHandle _waitForStartLoadCoroutine;
    bool _isShowingReal = false;
    bool _isShowingNominaly = false;
    bool _isLoaded = false;
    float _deviceDiagonalInInches = 0;
    sdk::kidoz::IKidozSdk* _sdk;
    std::vector<std::pair<sdk::kidoz::KidozEvent*, sdk::kidoz::KidozEvent::Token>> _subscriptions;
};

} // namespace ads
