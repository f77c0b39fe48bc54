// The consent service over the sandbox consent platform, with its callbacks on the sandbox's thread:
// the form shown once on its own when consent is required, the decision kept for the next run, the
// revoke button, refresh and form-load failures retried after their delays, and the debug status.
#include "consent/AdmobConsentImplementation.h"
#include "consent/ConsentRevokeButton.h"
#include "consent/ConsentService.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

using sdk::consent::ConsentStatus;

// Each test calls Launch, possibly more than once, to play one run of the app, then moves time on
// with Run, RunUntil or Frames. The platform's answers arrive later, so most checks wait for a
// condition with a time limit instead of reading the state at once.
class ConsentServiceTest : public enginetest::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        StartSandbox();
    }
    // Taken down from the outside in: the subscription to the service's event goes first, then the
    // service with the implementation it owns, then the platform that implementation was built on.
    // Resetting the platform earlier would leave the implementation with a dangling reference.
    void TearDown() override {
        updates = {};
        service.reset();
        platform.reset();
        SandboxTest::TearDown();
    }
    // A run: the platform (reading the decision kept in the data folder) and the service started.
    void Launch(sdk::SandboxConsentScript script = {}) {
        // A second launch must first let go of the previous run, in the same order as TearDown,
        // before the platform is replaced. updateCount is not reset here, so a test with several
        // runs compares it with a value noted earlier.
        updates = {};
        service.reset();
        // The path stays the same within a test, which is how the answer given in one run reaches
        // the next one.
        platform = std::make_shared<sdk::consent::SandboxConsentPlatform>(script, data.Path() + "/decision.txt", stage,
                                                                          "Brightvale Couple");
        service = std::make_unique<consent::ConsentService>();
        auto impl = std::make_unique<consent::AdmobConsentImplementation>(*platform);
        // Keeps a plain pointer for the checks before ownership passes to the service. It dangles
        // as soon as the service is reset, and Launch points it at the new object.
        implementation = impl.get();
        service->Setup(*executor, *host, std::move(impl));
        // Subscribing before Initialize ensures that even the first update is counted. The retry
        // test relies on this when it expects exactly one update after one refresh.
        updates = service->OnUpdate().Subscribe([this] { ++updateCount; });
        service->Initialize();
    }
    bool FormOpen() const { return stage->IsConsentFormOpen(); }
    size_t Lines(const std::string& part) const { return adstestCount(log.infos, part); }
    static size_t adstestCount(const std::vector<std::string>& lines, const std::string& part) {
        size_t n = 0;
        // The comparison adds 1 or 0, so a line counts once even if it contains the text several
        // times.
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    enginetest::LogCapture log;
    std::shared_ptr<sdk::consent::SandboxConsentPlatform> platform;
    std::unique_ptr<consent::ConsentService> service;
    consent::AdmobConsentImplementation* implementation = nullptr;
    engine::Subscription updates;
    int updateCount = 0;
};

TEST_F(ConsentServiceTest, RequiredConsentShowsTheFormOnceAndKeepsTheDecisionForTheNextRun) {
    Launch();
    EXPECT_FALSE(platform->CanRequestAds());
    ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 3));
    EXPECT_TRUE(service->IsNeedRevokeButton()) << "status Required";
    EXPECT_EQ(Lines("AdmobConsentManager - ShowConsentForm"), 1u);
    // Noted before the button is pressed, so that updates already raised by the refresh cannot be
    // taken for the one that follows the dismissal.
    const int before = updateCount;

    ASSERT_TRUE(stage->PressConsentButton("consent"));
    ASSERT_TRUE(RunUntil([&] { return updateCount > before; }, 2)) << "the dismissal raises OnUpdate";
    EXPECT_EQ(platform->Status(), ConsentStatus::Obtained);
    EXPECT_TRUE(platform->CanRequestAds());
    EXPECT_TRUE(service->IsNeedRevokeButton());
    // A fresh form is loaded for the revoke button, and none is shown on its own again.
    ASSERT_TRUE(RunUntil([&] { return implementation->IsFormLoaded(); }, 2));
    // Twenty seconds is longer than the fifteen-second retry delay, so a form brought back by a
    // timer would have appeared by the end of the wait.
    Run(20);
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Lines("AdmobConsentManager - ShowConsentForm"), 1u);

    // Revoke shows it again; its dismissal raises OnUpdate again.
    service->Revoke();
    // One frame is enough here because the replacement form was already loaded above. Without that
    // earlier wait, Revoke would find nothing to show.
    Frames(1);
    EXPECT_TRUE(FormOpen());
    const int beforeRevoke = updateCount;
    stage->PressConsentButton("consent");
    ASSERT_TRUE(RunUntil([&] { return updateCount > beforeRevoke; }, 2));

    // The next run starts with the decision: no form on its own, ads may be requested at once.
    Launch();
    // Checked before a single frame of the second run has passed, so permission has to come from
    // the kept decision and not from a new refresh.
    EXPECT_TRUE(platform->CanRequestAds());
    Run(5);
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(platform->Status(), ConsentStatus::Obtained);
}

TEST_F(ConsentServiceTest, EachAnswerOfTheFormIsADecision) {
    // "Do not consent" and the options page gather a refusal: the status is Obtained either way
    // (limited ads may then be requested); the decision kept says which.
    const struct {
        // The buttons are pressed in this order with no frame between them. The third case goes
        // through the options page first and must end in the same decision as a direct refusal.
        std::vector<std::string> presses;
        std::string decision;
    } cases[] = {{{"consent"}, "consent"}, {{"refuse"}, "refuse"}, {{"options", "refuse"}, "refuse"}};
    for (const auto& c : cases) {
        // Each case needs a first run. Without this, the second case would start with the decision
        // of the first, and the form it waits for would not open by itself. On the first pass
        // there is no file, and the failed removal is ignored.
        std::remove((data.Path() + "/decision.txt").c_str());
        Launch();
        ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 3));
        for (const auto& press : c.presses) stage->PressConsentButton(press);
        ASSERT_TRUE(RunUntil([&] { return platform->Status() == ConsentStatus::Obtained; }, 2)) << c.decision;
        EXPECT_EQ(platform->Decision(), c.decision);
        EXPECT_FALSE(FormOpen());
    }
}

TEST_F(ConsentServiceTest, WhereConsentIsNotRequiredNoFormAndNoRevokeButton) {
    sdk::SandboxConsentScript script;
    script.consentRequired = false;
    Launch(script);
    ASSERT_TRUE(RunUntil([&] { return platform->Status() == ConsentStatus::NotRequired; }, 2));
    EXPECT_TRUE(platform->CanRequestAds());
    Run(3);
    EXPECT_FALSE(FormOpen());
    EXPECT_FALSE(service->IsNeedRevokeButton());
    EXPECT_EQ(platform->FormLoads(), 0) << "no form is available there";
    EXPECT_TRUE(log.HasInfo("OnConsentInfoUpdated - available: False, status: NotRequired."));
}

// With two scripted errors the refreshes fall at about 0, 15 and 30 seconds, and only the third
// succeeds. A failed refresh raises OnUpdate too, which is why the count at the end is three and
// not one.
TEST_F(ConsentServiceTest, ARefreshThatFailsIsRetriedEveryFifteenSeconds) {
    sdk::SandboxConsentScript script;
    script.refreshErrors = 2;
    script.refreshErrorCode = 2;
    script.refreshErrorMessage = "no network";
    Launch(script);
    ASSERT_TRUE(RunUntil([&] { return platform->Refreshes() == 1 && updateCount == 1; }, 1));
    EXPECT_TRUE(log.HasInfo("AdmobConsentManager - OnConsentInfoUpdated - error: '2 - no network'"));
    Run(14);
    EXPECT_EQ(platform->Refreshes(), 1) << "the next attempt waits UPDATE_CONSENT_ERROR_DELAY";
    // Brings the wait since the first failure to about 15.5 seconds, just past the delay. The 14
    // seconds before it show that the retry does not come early.
    Run(1.5f);
    EXPECT_EQ(platform->Refreshes(), 2);
    EXPECT_FALSE(platform->CanRequestAds());
    Run(15.5f);
    EXPECT_EQ(platform->Refreshes(), 3);
    ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 2)) << "the third refresh succeeds";
    EXPECT_EQ(updateCount, 3);
}

// FormLoads counts attempts, failed ones included: 1 after the error and 2 once the form is open.
// The consent refresh itself succeeds here, so only the loading is repeated.
TEST_F(ConsentServiceTest, AFormThatFailsToLoadIsLoadedAgainAfterFifteenSeconds) {
    sdk::SandboxConsentScript script;
    script.formLoadErrors = 1;
    script.formLoadErrorMessage = "form broken";
    Launch(script);
    ASSERT_TRUE(RunUntil([&] { return platform->FormLoads() == 1; }, 2));
    Run(1);
    EXPECT_TRUE(log.HasInfo("OnLoadConsentForm - error: '1 - form broken'"));
    service->Revoke(); // nothing loaded: nothing shown
    EXPECT_TRUE(log.HasInfo("AdmobConsentManager - ShowConsentForm - error: Is not loaded now!"));
    // Together with the second above, this makes about 14 seconds since the failed load, still
    // short of the delay. The wait after it allows three more, enough for the second load and for
    // the form to open.
    Run(13);
    EXPECT_EQ(platform->FormLoads(), 1);
    EXPECT_FALSE(FormOpen());
    ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 3));
    EXPECT_EQ(platform->FormLoads(), 2);
}

TEST_F(ConsentServiceTest, DebugStatusAndReset) {
    Launch();
    ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 3));
    const int before = updateCount;
    stage->PressConsentButton("consent");
    ASSERT_TRUE(RunUntil([&] { return updateCount > before; }, 2));
    // The expected text below contains "LOADED: True", and the form just used no longer counts, so
    // the test has to wait for its replacement.
    ASSERT_TRUE(RunUntil([&] { return implementation->IsFormLoaded(); }, 3));
    EXPECT_EQ(implementation->DebugStatus(), "IsNeedRevokeButton: True\n\nConsentStatus: Obtained\n"
                                             "IsConsentFormAvailable: True, LOADED: True\nCanRequestAds: True\n");
    implementation->DebugReset();
    EXPECT_FALSE(platform->CanRequestAds()) << "the decision is forgotten";
    // The decision is gone as soon as DebugReset returns, whereas the status is given up to two
    // seconds to come back to Required.
    ASSERT_TRUE(RunUntil([&] { return platform->Status() == ConsentStatus::Required; }, 2));
}

TEST_F(ConsentServiceTest, ARunThatEndsWhileTheAnswerIsOnItsWayDropsIt) {
    sdk::SandboxConsentScript script;
    script.latencySeconds = 0.5;
    Launch(script);
    Frames(3); // the refresh is asked for; its answer is half a second away
    updates = {};
    service.reset();
    platform.reset();
    // Twice the scripted latency, so a late answer has time to arrive. Were it still delivered,
    // its log line would appear or the destroyed service would be called.
    Run(1);
    EXPECT_FALSE(log.HasInfo("OnConsentInfoUpdated"));
}

// A service set up with a null implementation must still accept its calls. Initialize and Revoke
// do no harm, the button is not needed, and the missing part is reported through the error log.
TEST_F(ConsentServiceTest, WithoutAnImplementationTheServiceAnswersSafely) {
    consent::ConsentService bare;
    bare.Setup(*executor, *host, nullptr);
    engine::Log::SetEditorLinesEnabled(true);
    bare.Initialize();
    bare.Revoke();
    EXPECT_FALSE(bare.IsNeedRevokeButton());
    EXPECT_TRUE(bare.IsNeedForThisStore());
    EXPECT_EQ(bare.Implementation(), nullptr);
    EXPECT_TRUE(log.HasError(consent::ConsentService::NO_IMPLEMENTATION_ERROR));
}

TEST_F(ConsentServiceTest, TheRevokeButtonFollowsTheStatusAndOpensTheForm) {
    Launch();
    engine::Object* o = engine::Object::Create("ParentsPrivacyChoices");
    o->AddComponent<engine::RectTransform>();
    auto* button = o->AddComponent<engine::Button>();
    // The service is handed over by hand, without a container. It is wrapped in an Optional that
    // holds the fixture's pointer, so the button's object must not use it after the service is
    // reset.
    o->AddComponent<consent::ConsentRevokeButton>()->Construct(
        services::Optional<consent::IConsentService>(service.get()));
    Frames(1);
    EXPECT_FALSE(o->ActiveSelf()) << "no decision to change before the first refresh";
    ASSERT_TRUE(RunUntil([&] { return FormOpen(); }, 3));
    EXPECT_TRUE(o->ActiveSelf()) << "status Required";
    const int before = updateCount;
    stage->PressConsentButton("consent");
    ASSERT_TRUE(RunUntil([&] { return updateCount > before; }, 2)) << "the used form is dropped";
    // A tap while no form is loaded shows nothing, so the tap has to wait for the fresh form.
    // After that the form opens inside the click itself, since no frame runs before the check.
    ASSERT_TRUE(RunUntil([&] { return implementation->IsFormLoaded(); }, 3));
    EXPECT_TRUE(o->ActiveSelf());
    button->onClick.Invoke(); // the tap
    EXPECT_TRUE(FormOpen());
}

} // namespace
