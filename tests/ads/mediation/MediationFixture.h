/*
 * Builds a complete mediation setup for a test: Make writes the priority document, creates the
 * sandbox SDKs from one script, wraps them in adapters and hands these, with the backfill, to a
 * single ad service. It then initialises the service and asks for banners, so a test starts with
 * loading under way. Script helpers decide what each network answers, and the captured log tells
 * which network was shown. The adapters hold raw pointers to the SDKs, the consent platform and
 * the signal service, which therefore have to outlive them. Make must follow SetUp, and a test
 * that wants a second setup runs TearDown and SetUp first.
 */
#pragma once
// The real ad service over the three network adapters, each on its sandbox SDK (own worker thread,
// one shared stage), and the backfill on a view with a banner window. The priority document is the
// packed copy the test writes (the download fails at once here).
#include "ads/admob/AdmobImplementation.h"
#include "ads/core/AdsService.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsBannerSize.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoAdsWindowBanner.h"
#include "ads/kidoz/KidozImplementation.h"
#include "ads/unityads/UnityAdsImplementation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/admob/SandboxAdmobSdk.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "sdk/kidoz/SandboxKidozSdk.h"
#include "sdk/unityads/SandboxUnityAdsSdk.h"
#include "services/config/AppConfigProvider.h"
#include "services/shared/ISignalService.h"
#include "support/HeadlessPlatform.h"
#include "support/SandboxFixture.h"

#include <string>

namespace mediationtest {

inline const std::vector<ads::AdsType> kBootTypes{ads::AdsType::Banner, ads::AdsType::Interstitial,
                                                  ads::AdsType::Reward, ads::AdsType::AppOpen};

class MediationTest : public enginetest::SandboxTest {
protected:
    // Clears the log because tests with several cases call this again on the same object, and
    // ShownBy reads every line captured since.
    void SetUp() override {
        log.infos.clear();
        log.errors.clear();
        SandboxTest::SetUp();
        assets.Write("settings.json", enginetest::PackagedSettingsWith(enginetest::kNoLaunchGrace));
        // The id is the same one that `provider` offers as its only cross promotion.
        assets.Write("AppConfig/BackFill/test.promo.json", R"({"AppId": "test.promo"})");
    }
    void TearDown() override {
        engineInstance.reset(); // the service and its adapters first, then the SDKs
        admobSdk.reset();
        unitySdk.reset();
        kidozSdk.reset();
        platform.reset();
        SandboxTest::TearDown();
    }
    static services::MobileStoreConfig Store() {
        services::MobileStoreConfig s;
        s.UnityAds_idInterstitial = "Interstitial_Android";
        s.UnityAds_idReward = "Rewarded_Android";
        s.UnityAds_idBanner = "Banner_Android";
        // Ten minutes is far beyond the longest wait in these tests, 31 seconds.
        s.BannerCheckDelaySeconds = 600;
        return s;
    }
    // `priority`: the packed document's ads_priority, as JSON.
    void Make(sdk::SandboxScript script,
              const std::string& priority = R"(["admob", "kidoz_standalone", "unityads_standalone"])",
              services::MobileStoreConfig store = Store()) {
        // Only the list is passed in: `["admob"]` becomes `{"ads_priority": ["admob"]}`. It has to
        // be written before the service is initialised below.
        assets.Write("RemotePriority/remotePriority_gp.json", R"({"ads_priority": )" + priority + "}");
        StartSandbox();
        Online();
        // Replaces whatever decision the caller's script held. The script is a copy, so the
        // caller's own is unchanged, but the change must come before the objects below are built
        // from it.
        script.consent.storedDecision = "consent";
        platform = std::make_shared<sdk::consent::SandboxConsentPlatform>(script.consent, "", stage, "Test");
        admobSdk = std::make_shared<sdk::admob::SandboxAdmobSdk>(script, stage);
        // Ties the store's unit ids to the format names used in scripts, so a script entry for
        // "interstitial" governs the unit "Interstitial_Android". The ids are read from `store`,
        // which keeps the two in step when a test passes its own.
        unitySdk = std::make_shared<sdk::unityads::SandboxUnityAdsSdk>(
            script, stage,
            std::map<std::string, std::string>{{store.UnityAds_idInterstitial, "interstitial"},
                                               {store.UnityAds_idReward, "rewarded"}});
        kidozSdk = std::make_shared<sdk::kidoz::SandboxKidozSdk>(script, stage);
        services::AppConfig config;
        config.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = store;

        ads::AdmobImplementation::Parts admobParts;
        admobParts.sdk = admobSdk.get();
        admobParts.consent = platform.get();
        admobParts.signal = &signal;
        admobParts.appConfig = config;
        ads::KidozImplementation::Parts kidozParts{kidozSdk.get(), &signal, config};
        ads::UnityAdsImplementation::Parts unityParts{unitySdk.get(), &signal, config};

        engine::Object* canvas = engine::Object::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* view = canvas->AddComponent<ads::CrossPromoAdsView>();
        engine::Object* strip = engine::Object::Create("Banner_Top", canvas);
        strip->AddComponent<engine::RectTransform>();
        backfillBanner = strip->AddComponent<ads::CrossPromoAdsWindowBanner>();
        backfillBanner->_adsType = ads::AdsType::Banner;
        // Given its configuration by hand, before the service can ask the view for this window.
        backfillBanner->Construct(provider);
        strip->AddComponent<ads::CrossPromoAdsBannerSize>()->_bannerHeight = 168;
        // The strip starts inactive, so a test that finds it active knows that something showed
        // it.
        strip->SetActive(false);
        view->_adsWindows = {backfillBanner};

        service = engine::Object::Create("Ads")->AddComponent<ads::AdsService>();
        service->_crossPromoAdsView = view;
        // This order is not the order of use. With a document naming Unity Ads and then Kidoz, the
        // service ends with UnityAds, Kidoz, BackFill: Admob is dropped, and the backfill comes
        // last although no document names it.
        service->Setup(store,
                       {std::make_shared<ads::AdmobImplementation>(admobParts, host, executor.get()),
                        std::make_shared<ads::KidozImplementation>(kidozParts, host, executor.get()),
                        std::make_shared<ads::UnityAdsImplementation>(unityParts, host, executor.get()),
                        std::make_shared<ads::BackFillImplementation>(view)},
                       host);
        service->Init(kBootTypes);
        // Banners are requested for every test here, which is why tests can expect a visible one
        // without asking.
        service->ShowBanners();
    }
    static sdk::SandboxAdScript NoFill() {
        sdk::SandboxAdScript ad;
        ad.fill = false;
        return ad;
    }
    // Gives each named network the same script for all five formats. A network left out gets no
    // entry, and the tests rely on it filling by default.
    static sdk::SandboxScript Everywhere(const std::map<std::string, sdk::SandboxAdScript>& networks) {
        sdk::SandboxScript s;
        for (auto& [network, ad] : networks)
            for (const char* format : {"interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner"})
                s.ads[network][format] = ad;
        return s;
    }
    std::vector<std::string> Used() const {
        std::vector<std::string> out;
        for (auto& i : service->UsedImplementations()) out.push_back(i->ImplId());
        return out;
    }
    // The network whose unit of `unit` ("Interstitial", "Reward") logged "Show", or "".
    std::string ShownBy(const std::string& unit) const {
        // Appends a name for every matching line since SetUp, so two Kidoz shows give
        // "KidozKidoz". Names are grouped in the fixed order of the list, not by time: Kidoz
        // followed by Admob would read "AdmobKidoz".
        std::string who;
        for (const char* net : {"Admob", "Kidoz", "UnityAds"})
            for (auto& l : log.infos)
                if (l.find(std::string(net) + " - " + unit + " - Show") != std::string::npos) who += net;
        return who;
    }
    bool CloseWhenOffered() {
        if (!RunUntil([&] { return stage->SecondsToClosable() == 0; }, 6)) return false;
        return stage->PressClose();
    }

    enginetest::LogCapture log;
    services::SignalService signal;
    // Built by a lambda that runs at once, because the nested maps are filled by assignment.
    services::AppConfigProvider provider{[] {
        services::AppConfig c;
        c.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = {};
        c.CrossPromoConfig.AvailableCrossPromos[services::StoreId::DEFAULT] = {"test.promo"};
        return c;
    }()};
    std::shared_ptr<sdk::consent::SandboxConsentPlatform> platform;
    std::shared_ptr<sdk::admob::SandboxAdmobSdk> admobSdk;
    std::shared_ptr<sdk::unityads::SandboxUnityAdsSdk> unitySdk;
    std::shared_ptr<sdk::kidoz::SandboxKidozSdk> kidozSdk;
    // This pointer and `service` refer to components owned by engine objects, so they are usable
    // only between Make and TearDown.
    ads::CrossPromoAdsWindowBanner* backfillBanner = nullptr;
    ads::AdsService* service = nullptr;
};

} // namespace mediationtest
