// Mediation end to end: the real ad service over the Admob, Kidoz and Unity Ads adapters on their
// sandbox SDKs, scripted per network, and the backfill. Each request goes to the first ready
// network in the document's order; a dropped network is never asked; with no network ad the
// backfill answers; one full-screen ad at a time; the cooldown and the suspenders hold across them.
#include "ads/mediation/MediationFixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdsType;
using mediationtest::MediationTest;

TEST_F(MediationTest, TheDocumentOrdersTheNetworksAndADroppedOneIsNeverAsked) {
    // Admob is left out of the list on purpose, and the two others are in the reverse of the order
    // in which Make passes them.
    Make({}, R"(["unityads_standalone", "kidoz_standalone"])");
    ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Interstitial); }, 5));
    EXPECT_EQ(Used(), (std::vector<std::string>{"UnityAds", "Kidoz", "BackFill"}));
    // Leaving a network out of the document must not be logged as an error.
    EXPECT_FALSE(log.HasError("is not finded"));
    // Three more seconds give Admob time to start, so the zero counts below are not just a matter
    // of checking too early.
    Run(3);
    EXPECT_EQ(admobSdk->Initializations(), 0) << "dropped by the document";
    EXPECT_TRUE(admobSdk->Requests().empty());
    bool closed = false;
    service->ShowInterstitial([&] { closed = true; });
    EXPECT_EQ(ShownBy("Interstitial"), "UnityAds");
    ASSERT_TRUE(CloseWhenOffered());
    ASSERT_TRUE(RunUntil([&] { return closed; }, 1));
}

// Which network serves an interstitial when the sandbox scripts each one.
TEST_F(MediationTest, EachRequestGoesToTheFirstReadyNetworkInPriorityOrder) {
    sdk::SandboxAdScript slow;
    // Eight seconds is longer than the 5-second limit on readiness plus the half second after it,
    // so a slow network is still loading when the show is requested.
    slow.latencySeconds = 8;
    sdk::SandboxAdScript noOffers = NoFill();
    noOffers.noOffers = true;
    sdk::SandboxAdScript loadError = NoFill();
    loadError.loadErrorCode = 0;
    loadError.loadErrorMessage = "Internal error.";
    // `script` maps a network to its answers, and a network that is absent fills normally.
    // `servedBy` is compared with the whole result of ShownBy, so it also requires exactly one
    // show.
    struct Case {
        const char* name;
        std::map<std::string, sdk::SandboxAdScript> script;
        const char* servedBy;
    };
    // In the third case, for example, Admob would answer only after 8 seconds and Kidoz has no
    // offers, so the request falls to Unity Ads, the last in the default order.
    const Case cases[] = {
        {"every network fills", {}, "Admob"},
        {"Google has no fill", {{"admob", NoFill()}}, "Kidoz"},
        {"Google slow, Kidoz no offers", {{"admob", slow}, {"kidoz", noOffers}}, "UnityAds"},
        {"Google load error, Kidoz slow", {{"admob", loadError}, {"kidoz", slow}}, "UnityAds"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Make(Everywhere(c.script));
        ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Interstitial); }, 5)) << c.name;
        // The wait above ends as soon as one network is ready, which may be a lower one; without
        // this pause the result could depend on which of them answered first.
        Run(0.5); // every fast network has answered
        int closes = 0;
        service->ShowInterstitial([&] { ++closes; });
        EXPECT_EQ(ShownBy("Interstitial"), c.servedBy) << c.name;
        ASSERT_TRUE(RunUntil([&] { return stage->IsFullscreenOpen(); }, 1)) << c.name;
        // Requested while the interstitial is open, so no network may log a reward show.
        service->ShowReward([](bool) {});
        EXPECT_EQ(ShownBy("Reward"), "") << c.name << ": never two full-screen ads at once";
        ASSERT_TRUE(CloseWhenOffered()) << c.name;
        ASSERT_TRUE(RunUntil([&] { return closes > 0; }, 1)) << c.name;
        // Leaves time for a second close callback, which the count of exactly one would reveal.
        Run(0.5);
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_FALSE(service->IsAnyFullscreenAdsShowing()) << c.name;
    }
}

TEST_F(MediationTest, WithNoNetworkAdTheBackfillAnswers) {
    Make(Everywhere({{"admob", NoFill()}, {"kidoz", NoFill()}, {"unityads", NoFill()}}));
    Run(3);
    // The two questions are asked side by side because they differ only in the backfill: no
    // network has an ad, yet the service still reports each type as ready.
    for (AdsType t : {AdsType::Banner, AdsType::Interstitial, AdsType::Reward}) {
        EXPECT_FALSE(service->IsReadyForShow_RealAd(t)) << ads::AdsTypeName(t);
        EXPECT_TRUE(service->IsReadyForShow(t)) << ads::AdsTypeName(t) << ": the backfill";
    }
    EXPECT_TRUE(service->IsBannerShowed());
    EXPECT_TRUE(backfillBanner->GetObject()->ActiveSelf()) << "the backfill's banner";
    // Together with the 3 seconds above, this makes 19 seconds. Two loads mean the first attempt
    // and a single retry, so the check also rules out retrying without a pause.
    Run(16);
    EXPECT_EQ(kidozSdk->Count("loadBanner"), 2) << "a failed Kidoz banner is retried after the error wait";
}

TEST_F(MediationTest, AShowFailureCallsBackOnceAndTheNextRequestFindsTheNextNetwork) {
    sdk::SandboxAdScript fails;
    fails.showFails = true;
    // Only Unity Ads loads anything, so the request has to reach the network whose show fails.
    Make(Everywhere({{"admob", NoFill()}, {"kidoz", NoFill()}, {"unityads", fails}}));
    ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Reward); }, 5));
    std::vector<bool> results;
    service->ShowReward([&](bool gain) { results.push_back(gain); });
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 1));
    Run(0.5);
    // Comparing the whole list checks two things at once: the reward was refused and the callback
    // ran a single time.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(stage->IsFullscreenOpen());
    EXPECT_FALSE(service->IsAnyFullscreenAdsShowing());
    EXPECT_TRUE(log.HasInfo("UnityAds - Reward - OnFailedToOpen: 'Rewarded_Android - VIDEO_PLAYER_ERROR"));
}

// A reward is granted only on the network's reward event; the game hears once, after the close.
TEST_F(MediationTest, ARewardComesOnlyWithTheNetworksRewardEventAfterTheClose) {
    for (bool grants : {true, false}) {
        TearDown();
        SetUp();
        sdk::SandboxAdScript ad;
        ad.grantsReward = grants;
        // Unity Ads is left to fill, but Kidoz stands before it in the default order and Admob has
        // nothing, so Kidoz serves the reward.
        Make(Everywhere({{"admob", NoFill()}, {"kidoz", ad}}));
        ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Reward); }, 5));
        std::vector<bool> results;
        service->ShowReward([&](bool gain) {
            // Checked inside the callback, because only at that moment can it be seen whether the
            // ad was already closed.
            EXPECT_FALSE(stage->IsFullscreenOpen()) << "after the ad has closed";
            results.push_back(gain);
        });
        EXPECT_EQ(ShownBy("Reward"), "Kidoz");
        ASSERT_TRUE(CloseWhenOffered());
        ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 1));
        // A second answer within this second would lengthen the list and fail the comparison.
        Run(1);
        EXPECT_EQ(results, std::vector<bool>{grants});
    }
}

TEST_F(MediationTest, TheCooldownAndTheSuspendersHoldAcrossNetworks) {
    services::MobileStoreConfig store = Store();
    store.InterstitialColdownSeconds = 30;
    Make({}, R"(["kidoz_standalone", "unityads_standalone", "admob"])", store);
    ASSERT_TRUE(RunUntil([&] { return service->IsReadyForShow_RealAd(AdsType::Interstitial); }, 5));
    Run(0.5);
    int closes = 0;
    service->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(ShownBy("Interstitial"), "Kidoz");
    ASSERT_TRUE(CloseWhenOffered());
    ASSERT_TRUE(RunUntil([&] { return closes == 1; }, 1));
    // Kidoz reloads; Unity Ads and Admob are ready, but the cooldown holds for every network.
    service->ShowInterstitial([&] { ++closes; });
    // Still a single "Kidoz": the second request showed nothing on any network. A show elsewhere
    // would have added another name.
    EXPECT_EQ(ShownBy("Interstitial"), "Kidoz");
    EXPECT_TRUE(service->IsInterstitialOnCooldown());
    // One second past the 30-second cooldown, so from here the pause is the only thing that can
    // hold a request back.
    Run(31);
    // Its address serves as the key, so Pause and Resume must be given the same variable; the
    // value is not used.
    const int suspender = 0;
    service->Pause(AdsType::Interstitial, &suspender);
    service->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(ShownBy("Interstitial"), "Kidoz") << "paused";
    service->Resume(AdsType::Interstitial, &suspender);
    // Taken after the refused requests, so the last check counts only what the final show adds,
    // whatever those requests did with their callbacks.
    const int before = closes;
    service->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(ShownBy("Interstitial"), "KidozKidoz") << "Kidoz again, first in the document";
    ASSERT_TRUE(CloseWhenOffered());
    EXPECT_TRUE(RunUntil([&] { return closes == before + 1; }, 1));
}

} // namespace
