// The adapter contract's building blocks: the do-nothing adapter, the logging and ad-unit bases,
// and the set builder per store.
#include "ads/core/ADummyAdsImplementation.h"
#include "ads/core/AdsAdapterRegistry.h"
#include "ads/core/AdsImplementationsSetBuilder.h"
#include "ads/core/AdsService.h"
#include "ads/core/BaseAdScript.h"
#include "ads/crosspromo/BackFillImplementation.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "services/bridge/ExternalCmdsService.h"
#include "services/config/AppConfig.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Overrides only ImplId, so what the tests see on it comes from the base adapter's own defaults.
// The registry test also uses it as the adapter that is not in-house.
class TestDummy final : public ads::ADummyAdsImplementation {
public:
    std::string ImplId() const override { return "Test"; }
};

// The least a concrete ad unit has to supply. Init only hands the routine host and the executor to
// the base; ScriptLog, Wait and CallInMainThread, which the tests exercise, are inherited.
class Unit final : public ads::BaseAdScript {
public:
    // The name set here becomes the prefix of each line the unit logs, as in "Admob - Banner -
    // Init". It is set in the constructor, so it is there even when Init is never called.
    Unit() : BaseAdScript(ads::AdsType::Banner) { SetScriptName("Admob - Banner"); }
    void Init(engine::Component* player, services::IMainThreadExecutor* executor, const services::AppConfig&) override {
        SetCoroutinePlayer(player);
        SetMaintThreadExecutor(executor);
    }
    bool IsReadyToShow() const override { return false; }
    bool IsExecutingNow() const override { return false; }
    void Dispose() override {}
};

TEST(AdsContract, DummyAdapterAnswersEverythingAtOnce) {
    TestDummy d;
    // TestDummy never sets a priority id; the base makes "test_dummy" for the ImplId "Test".
    EXPECT_EQ(d.PriorityId(), "test_dummy");
    EXPECT_EQ(d.Description(), "DUMMY!");
    // Each callback pushes its own code: the tens digit tells the two reward calls apart and the
    // units digit is the earned flag. The list {10, 20, 3} therefore proves the order, that both
    // rewards report "not earned", and that the callbacks ran before the calls returned.
    std::vector<int> calls;
    d.ShowReward([&](bool earned) { calls.push_back(earned ? 11 : 10); });
    d.ShowRewardedInterstitial([&](bool earned) { calls.push_back(earned ? 21 : 20); });
    d.ShowInterstitial([&] { calls.push_back(3); });
    // An empty callback has to be tolerated; it leaves no entry, so the list still has three.
    d.ShowReward(nullptr);
    EXPECT_EQ(calls, (std::vector<int>{10, 20, 3}));
    // Asking for a type in Init does not make it ready: the dummy goes on reporting that it has
    // nothing to show.
    d.Init({ads::AdsType::Reward});
    EXPECT_FALSE(d.IsReadyForShow(ads::AdsType::Reward));
    EXPECT_EQ(d.GetBannerSize(), (engine::Vec2{0, 0}));
    d.SetAppOpen_IsPaused(true);
    EXPECT_TRUE(d.AppOpen_IsPaused());
}

class AdUnit : public enginetest::EngineTest {};

TEST_F(AdUnit, LogsUnderItsNameWaitsInRealTimeAndHandsWorkToTheMainThread) {
    StartEngine();
    enginetest::LogCapture log;
    auto* host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
    // Declared before the unit, so it is destroyed after it. The unit keeps working with this
    // executor from Init on.
    services::MainThreadDispatcher dispatcher;
    Unit unit;
    unit.Init(host, &dispatcher, services::AppConfig{});

    unit.ScriptLog("Init");
    EXPECT_EQ(log.infos.back(), "Admob - Banner - Init");

    // With game time frozen, a wait that counted scaled time would never end, so the callback
    // below can only come from real time.
    engine::Time::SetTimeScale(0);
    int fired = 0;
    unit.Wait(2, [&] { ++fired; });
    Frames(110); // 1.83 s of real time, none of game time
    EXPECT_EQ(fired, 0);
    // 110 + 12 = 122 frames make about 2.03 s, just past the two seconds asked for.
    Frames(12);
    EXPECT_EQ(fired, 1);
    engine::Time::SetTimeScale(1);

    // A default-constructed id stands for no thread, so it serves as "has not run yet".
    std::thread::id ranOn;
    std::thread worker([&] { unit.CallInMainThread([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // The worker has already finished here, so this shows that the call only queued the work and
    // did not run it on the worker.
    EXPECT_EQ(ranOn, std::thread::id{});
    Frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdUnit, ACallbackStillQueuedWhenTheUnitGoesIsDropped) {
    StartEngine();
    services::MainThreadDispatcher dispatcher;
    // Held by pointer so that the test can destroy the unit while its callback is still in the
    // queue.
    auto unit = std::make_unique<Unit>();
    // No routine host is needed, because this test never calls Wait.
    unit->Init(nullptr, &dispatcher, services::AppConfig{});
    bool ran = false, otherRan = false;
    std::thread worker([&] { unit->CallInMainThread([&] { ran = true; }); });
    worker.join();
    dispatcher.ExecuteInMainThread([&] { otherRan = true; }); // not the unit's: it still runs
    // The unit must go before the next frame, since that frame is what drains the queue. The other
    // callback running then proves that the queue was processed and only the unit's entry was
    // dropped.
    unit.reset();
    Frames(1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(otherRan);
}

TEST_F(AdUnit, WithoutARoutineHostTimedStepsReportTheWiringFault) {
    StartEngine();
    enginetest::LogCapture log;
    Unit unit;
    // Init was never called, so there is no host to run the wait: the caller gets a null routine
    // and an error line instead of an exception.
    EXPECT_TRUE(unit.Wait(1, [] {}).IsNull());
    EXPECT_TRUE(log.HasError("Admob - Banner - no routine host"));
}

TEST(AdsSetBuilder, EachStoreGetsItsSet) {
    ads::AdsImplementationsSetBuilder builder;
    // Google Play: the network adapters (they come with the ad networks' stand-ins) and the backfill last.
    const auto gp = builder.BuildFor(services::StoreId::STORE_GOOGLEPLAY, nullptr, nullptr);
    // Stops the test here if the set is empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(gp.empty());
    EXPECT_NE(dynamic_cast<ads::BackFillImplementation*>(gp.back().get()), nullptr);
    for (auto store : {services::StoreId::STORE_HUAWEI, services::StoreId::STORE_APPSTORE,
                       services::StoreId::STORE_AMAZON, services::StoreId::STORE_YANDEX, services::StoreId::STORE_CRAZY,
                       services::StoreId::STORE_PIX, services::StoreId::STORE_DISTRIBUTION})
        EXPECT_TRUE(builder.BuildFor(store, nullptr, nullptr).empty()) << services::StoreIdName(store);
    // A store without adapters gives an empty set, while DEFAULT is not a store to build for and
    // throws.
    EXPECT_THROW((void)builder.BuildFor(services::StoreId::DEFAULT, nullptr, nullptr), std::out_of_range);

    const auto backfill = gp.back();
    EXPECT_EQ(backfill->ImplId(), "BackFill");
    EXPECT_EQ(backfill->PriorityId(), "backfill");
    EXPECT_EQ(backfill->Description(), "");
    EXPECT_FALSE(backfill->IsReadyForShow(ads::AdsType::Reward)) << "nothing is ready before Init";
}

// The builder asks its container for the host bridge: a composition that forgot it fails at once,
// with the missing interface named, instead of later when something talks to the host.
TEST_F(AdUnit, SetBuilderNeedsTheExternalCommandBridge) {
    StartEngine();
    ads::AdsImplementationsSetBuilder builder;
    services::Container without;
    try {
        (void)builder.Build(nullptr, without);
        // Reached only when Build did not throw. An exception of another type is not caught below
        // and fails the test as well.
        ADD_FAILURE() << "Build without the bridge succeeded";
    } catch (const services::ContainerError& e) {
        EXPECT_NE(std::string(e.what()).find("IExternalCmdsService"), std::string::npos) << e.what();
    }

    services::Container with;
    with.Bind<services::ExternalCmdsService>().As<services::IExternalCmdsService>().OnNewSceneObject();
    with.Build();
    // Binding and building the container do not create the service yet, so its existence after
    // BuildFor can only be the builder's doing.
    EXPECT_FALSE(with.IsCreated<services::IExternalCmdsService>());
    // A store without network adapters, so that only the bridge is asked of this container.
    (void)builder.BuildFor(services::StoreId::STORE_HUAWEI, nullptr, &with);
    EXPECT_TRUE(with.IsCreated<services::IExternalCmdsService>()) << "the builder made the bridge";
}

// The ad core names no adapter: the in-house ones are found in the registry by their priority ids,
// say through the contract that they are in-house, and an id can't be taken twice.
TEST(AdsAdapterRegistry, AdaptersAreFoundByPriorityIdAndSayWhetherTheyAreInHouse) {
    for (const char* id : {"backfill", "crosspromo"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ads::AdsAdapterRegistry::Has(id));
        const auto made = ads::AdsAdapterRegistry::Make(id, {});
        // The lines below dereference the adapter, and Make answers an unknown id with null rather
        // than an exception.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->PriorityId(), id);
        EXPECT_TRUE(made->IsInHouse());
        EXPECT_FALSE(ads::AdsService::IsRealAd(made.get()));
    }
    TestDummy network;
    EXPECT_FALSE(network.IsInHouse());
    EXPECT_TRUE(ads::AdsService::IsRealAd(&network));
    EXPECT_EQ(ads::AdsAdapterRegistry::Make("no_such_network", {}), nullptr);

    enginetest::LogCapture log;
    // The rival maker would produce an adapter whose ImplId is "Test", so getting "BackFill"
    // afterwards shows that the refused registration replaced nothing.
    EXPECT_FALSE(ads::AdsAdapterRegistry::Register(
        "backfill", [](const ads::AdapterContext&) { return std::make_shared<TestDummy>(); }));
    EXPECT_TRUE(log.HasError("a second adapter for the priority id 'backfill' is refused"));
    EXPECT_EQ(ads::AdsAdapterRegistry::Make("backfill", {})->ImplId(), "BackFill") << "the first maker stays";
}

} // namespace
