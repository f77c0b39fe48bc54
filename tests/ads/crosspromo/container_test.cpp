// The ad service made as the composition makes it: from its packaged template by the container,
// with the windows inside injected and the routine host resolved at Init.
#include "ads/core/AdsService.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoAdsWindowFullScreen.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/testing/FakeReachability.h"
#include "services/bridge/ExternalCmdsService.h"
#include "services/config/AppConfigProvider.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(AdsServiceInTheContainer, TemplateInstanceServesTheBackfillAcrossSceneChanges) {
    engine::Log::SetConsole(false);
    enginetest::TempDir overlay, data;
    overlay.Write("scenes/Other.json", R"({"name": "Other", "objects": []})");
    // About the backfill across scenes: no launch grace holds its interstitial back.
    overlay.Write("settings.json", enginetest::PackagedSettingsWith(enginetest::kNoLaunchGrace));
    engine::Platform p;
    p.images = std::make_unique<engine::SdlImageCodec>();
    p.reachability = std::make_unique<engine::FakeReachability>();
    auto engine = enginetest::PackagedGameEngine(std::move(p), data.Path(), overlay.Path());
    engine::Engine& e = *engine;
    e.GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));

    services::Container c;
    c.Bind<services::AppConfigProvider>().As<services::IAppConfigProvider>().AtStart();
    c.Bind<services::ExternalCmdsService>().As<services::IExternalCmdsService>().OnNewSceneObject();
    c.Bind<ads::AdsService>()
        .As<ads::IAdsService, ads::IAdsDebugInfo>()
        .FromTemplate(e.GetResources().LoadTemplate("ads/AdsService"))
        .AtStart();
    c.Bind<services::GlobalCoroutinePlayer>().OnNewSceneObject();
    c.Build();

    auto& service = c.Resolve<ads::AdsService>();
    EXPECT_EQ(&c.Resolve<ads::IAdsService>(), static_cast<ads::IAdsService*>(&service));
    // The networks of this build first (Admob, Kidoz, Unity Ads), then the backfill.
    ASSERT_EQ(service.Implementations().size(), 4u);
    EXPECT_EQ(service.Implementations()[0]->PriorityId(), "admob");
    EXPECT_EQ(service.Implementations()[1]->PriorityId(), "kidoz_standalone");
    EXPECT_EQ(service.Implementations()[2]->PriorityId(), "unityads_standalone");
    EXPECT_NE(dynamic_cast<ads::BackFillImplementation*>(service.Implementations()[3].get()), nullptr);
    // The packaged configuration's store record is the one in use.
    EXPECT_EQ(service.StoreConfig().BannerCheckDelaySeconds,
              c.Resolve<services::AppConfigProvider>().TargetStoreConfig().BannerCheckDelaySeconds);

    service.Init({ads::AdsType::Banner, ads::AdsType::Interstitial, ads::AdsType::Reward, ads::AdsType::AppOpen});
    service.ShowBanners();
    EXPECT_TRUE(service.IsBannerShowed());
    EXPECT_TRUE(c.IsCreated<services::GlobalCoroutinePlayer>()) << "Init asked for the routine host";

    engine::SceneManager::LoadScene("Other");
    for (int i = 0; i < 3; ++i) e.Step(1.f / 60);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
    EXPECT_EQ(&c.Resolve<ads::AdsService>(), &service) << "one instance, outliving the scene";

    // The windows got the configuration from the container: they name their application.
    auto* view = static_cast<ads::CrossPromoAdsView*>(service._crossPromoAdsView.Get());
    bool closed = false;
    service.ShowInterstitial([&] { closed = true; });
    auto* window = view->GetObject()->FindChild("Interstitial")->GetComponent<ads::CrossPromoAdsWindowFullScreen>();
    ASSERT_TRUE(window->GetObject()->ActiveSelf());
    EXPECT_FALSE(window->PromotedAppId().empty());
    EXPECT_NE(window->_appNameText->text, "Can't localize AppName");
    window->Close();
    EXPECT_TRUE(closed);
}

} // namespace
