// The application composition on a headless engine: what exists after start, the boot step, a
// configuration that stops the boot, and single instances across scene loads.
#include "ads/core/AdsService.h"
#include "ads/ui/FakeAdsService.h"
#include "app/composition/BootStrapInstaller.h"
#include "app/composition/Composition.h"
#include "cheats/CheatService.h"
#include "engine/core/Scene.h"
#include "game/items/CatalogueLoader.h"
#include "services/config/AppConfigProvider.h"
#include "services/container/Container.h"
#include "services/container/ScreenHub.h"
#include "services/shared/ApplicationEventService.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"
#include "services/shared/ISignalService.h"
#include "services/shared/MainThreadDispatcher.h"
#include "shell/localisation/Localization.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace services;

namespace {

std::string ReadSource(const std::string& rel) {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kConfigFile = "AppConfig/com.glimmerwear.brightvale.json";

class CompositionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets.Write(kConfigFile, ReadSource("assets/" + kConfigFile));
        assets.Write("templates/ProjectContext.json", ReadSource("assets/templates/ProjectContext.json"));
        // The ad service alone: its windows are not what this test looks at.
        assets.Write("templates/ads/AdsService.json",
                     R"({"name": "AdsService", "components": [{"type": "AdsService"}]})");
        assets.Write("templates/cheats/CheatService.json",
                     R"({"name": "CheatService", "components": [{"type": "CheatService"}]})");
        assets.Write("scenes/A.json", R"({"name": "A", "objects": [{"name": "InA"}]})");
        assets.Write("scenes/B.json", R"({"name": "B", "objects": [{"name": "InB"}]})");
    }
    bool Compose() {
        std::string error;
        const bool ok = ComposeApplication(*engineInstance, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

} // namespace

TEST_F(CompositionTest, AtStartServicesExistInOrderAndTheBootStepShowsBanners) {
    StartEngine();
    ASSERT_TRUE(Compose());
    Container* c = ApplicationContainer();
    ASSERT_NE(c, nullptr);
    const std::vector<std::string> made = c->CreatedInOrder();
    auto at = [&](const std::string& name) { return std::find(made.begin(), made.end(), name) - made.begin(); };
    const long none = static_cast<long>(made.size());
    // The configuration first, then the ad service; the focus service and the reachability query
    // follow in their order.
    EXPECT_LT(at("services::AppConfigProvider"), at("ads::AdsService"));
    EXPECT_LT(at("ads::AdsService"), at("services::ApplicationEventService"));
    EXPECT_LT(at("services::ApplicationEventService"), at("services::SignalService"));
    EXPECT_LT(at("services::SignalService"), none);
    // The cheat mode's host lives for the whole run, from its template.
    EXPECT_LT(at("cheats::CheatService"), none);

    auto& adsService = c->Resolve<ads::IAdsService>();
    EXPECT_FALSE(adsService.IsBannerPaused()); // Init holds banners back; ShowBanners lets them go
    EXPECT_EQ(&c->Resolve<IAppConfigProvider>(), static_cast<IAppConfigProvider*>(&c->Resolve<AppConfigProvider>()));
    // Every scene service sits in the scene that outlives scene changes (the main-thread executor
    // is no scene object: it outlives them all).
    for (engine::Component* comp : std::initializer_list<engine::Component*>{
             &c->Resolve<ads::AdsService>(), &c->Resolve<ApplicationEventService>(),
             &c->Resolve<GlobalCoroutinePlayer>(), &c->Resolve<cheats::CheatService>()})
        EXPECT_EQ(comp->GetObject()->Root()->GetScene(), World().PersistentScene()) << comp->Type().name;
    EXPECT_NE(World().PersistentScene()->Find("ProjectContext"), nullptr);
    // The game's screens are connected before the first scene loads; its other services wait.
    EXPECT_TRUE(c->IsCreated<ScreenHub>());
    EXPECT_FALSE(c->IsCreated<game::Catalogue>());
    EXPECT_FALSE(c->IsCreated<app::Localization>());
}

TEST_F(CompositionTest, OnRequestServicesWaitForTheirFirstUse) {
    StartEngine();
    ASSERT_TRUE(Compose());
    Container& c = *ApplicationContainer();
    // The executor and the routine host are made when first asked for: at start, by the consent
    // service, which hands the consent platform's callbacks to the main thread; the Google network's
    // SDK stand-in waits until the ad service's set builder asks for its adapter.
    const std::vector<std::string> made = c.CreatedInOrder();
    auto at = [&](const std::string& name) { return std::find(made.begin(), made.end(), name) - made.begin(); };
    EXPECT_LT(at("services::MainThreadDispatcher"), at("consent::ConsentService"));
    EXPECT_LT(at("services::GlobalCoroutinePlayer"), at("consent::ConsentService"));
    EXPECT_LT(at("sdk::admob::SandboxAdmobSdk"), at("ads::AdsService"));
    IMainThreadExecutor& executor = c.Resolve<IMainThreadExecutor>();
    bool ran = false;
    executor.ExecuteInMainThread([&] { ran = true; });
    Frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(CompositionTest, TheBootStepPreparesFourTypesThenShowsBanners) {
    struct Recorder final : adstest::BannerOnlyAdsService {
        std::vector<std::string> calls;
        void Init(const std::vector<ads::AdsType>& types) override {
            std::string s = "Init";
            for (auto t : types) s += " " + std::string(ads::AdsTypeName(t));
            calls.push_back(s);
        }
        void ShowBanners() override { calls.push_back("ShowBanners"); }
    } recorder;
    BootStrapInstaller::Boot(recorder);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Init Banner Interstitial Reward AppOpen", "ShowBanners"}));
}

TEST_F(CompositionTest, SceneLoadsMakeNoSecondInstance) {
    StartEngine();
    ASSERT_TRUE(Compose());
    Container& c = *ApplicationContainer();
    ads::AdsService* adsService = &c.Resolve<ads::AdsService>();
    auto* events = &c.Resolve<ApplicationEventService>();
    auto* signal = &c.Resolve<ISignalService>();
    const size_t roots = World().PersistentScene()->Roots().size();
    for (const char* scene : {"A", "B", "A"}) {
        ASSERT_TRUE(engineInstance->Scenes().LoadNow(scene));
        Frames(3);
    }
    EXPECT_EQ(&c.Resolve<ads::AdsService>(), adsService);
    EXPECT_EQ(&c.Resolve<ApplicationEventService>(), events);
    EXPECT_EQ(&c.Resolve<ISignalService>(), signal);
    EXPECT_EQ(World().FindObjectsOfType<ads::AdsService>(true).size(), 1u);
    EXPECT_EQ(World().FindObjectsOfType<ApplicationEventService>(true).size(), 1u);
    EXPECT_EQ(World().PersistentScene()->Roots().size(), roots);
}

TEST_F(CompositionTest, ABadConfigurationStopsTheBootWithOneClearError) {
    struct Case {
        const char* name;
        const char* text; // null: no configuration file
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "AppConfig/com.glimmerwear.brightvale: /: the configuration resource is missing"},
        {"unparsable",
         "{\"MobileStoreConfigs\": ", "AppConfig/com.glimmerwear.brightvale: line 1, column 24: not valid JSON"},
        {"no target record", R"({"MobileStoreConfigs": {"STORE_APPSTORE": {}}})",
         "AppConfig/com.glimmerwear.brightvale: /MobileStoreConfigs: no record for the target store STORE_GOOGLEPLAY"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.text)
            assets.Write(kConfigFile, k.text);
        else
            std::filesystem::remove(std::filesystem::path(assets.Path()) / kConfigFile);
        StartEngine();
        enginetest::LogCapture log;
        std::string error;
        EXPECT_FALSE(ComposeApplication(*engineInstance, error));
        EXPECT_EQ(error.rfind(std::string("The game can't start: ") + k.message, 0), 0u) << error;
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], error);
        EXPECT_EQ(ApplicationContainer(), nullptr);
        EXPECT_TRUE(World().PersistentScene()->Roots().empty()); // nothing of the attempt is left
        Frames(2);
        engineInstance.reset();
    }
}
