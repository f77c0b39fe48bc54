// The consent cheat panel over the consent service and the sandbox consent platform: the status
// refreshed at once and every second, the five debug operations reaching the platform, and with no
// consent implementation only the inactive view, its operations doing nothing.
#include "cheats/CheatPanelFixture.h"
#include "cheats/ConsentCheatPanel.h"
#include "consent/AdmobConsentImplementation.h"
#include "consent/ConsentService.h"
#include "engine/ui/Graphic.h"
#include "sdk/consent/SandboxConsentPlatform.h"
#include "services/container/Container.h"
#include "support/SandboxFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using cheats::ConsentCheatPanel;
using sdk::consent::ConsentStatus;

class ConsentCheatPanelTest : public enginetest::SandboxTest {
protected:
    // The base class goes first. Open relies on the engine, stage, executor and host that come
    // from it, so a test calls Open only after this has run.
    void SetUp() override {
        SandboxTest::SetUp();
        StartSandbox();
    }
    // The panel and engine go before the service, and the service before the platform its
    // implementation was built on. The plain pointers panel and implementation must not be used
    // after this.
    void TearDown() override {
        maker.Reset();
        engineInstance.reset();
        service.reset();
        platform.reset();
        SandboxTest::TearDown();
    }
    // The service over the sandbox platform (none: no implementation), and the panel on it.
    void Open(bool withImplementation, sdk::SandboxConsentScript script = {}) {
        service = std::make_unique<consent::ConsentService>();
        std::unique_ptr<consent::IConsentImplementation> impl;
        // Without an implementation, platform and implementation stay null, so such a test must
        // not call Expected() or touch the platform.
        if (withImplementation) {
            platform = std::make_shared<sdk::consent::SandboxConsentPlatform>(script, "", stage, "Test");
            impl = std::make_unique<consent::AdmobConsentImplementation>(*platform);
            // The plain pointer is taken before impl is moved into the service, which owns the
            // object from then on. The cast is right because the line above created exactly this
            // type.
            implementation = static_cast<consent::AdmobConsentImplementation*>(impl.get());
        }
        service->Setup(*executor, *host, std::move(impl));
        service->Initialize();
        auto made = std::make_unique<services::Container>();
        made->Bind<consent::ConsentService>()
            .As<consent::IConsentService, consent::IConsentServiceDebug>()
            .FromInstance(*service);
        services::Container::SetApplication(World(), std::move(made)).Build();
        // The panel is made last, when the service is initialized and the container built, so its
        // first status already comes from a running service.
        panel = maker.Make(*engineInstance, "Consent")->GetComponent<ConsentCheatPanel>();
    }
    [[nodiscard]] std::string Status() const { return panel->_status->text; }
    // Reads the implementation's status at the moment of the call. It equals the panel's text only
    // if the panel has refreshed since the last change, so tests wait for the refresh before
    // comparing.
    [[nodiscard]] std::string Expected() const {
        return "IsNeedForThisStore: True\n" + implementation->DebugStatus() + "\n";
    }

    enginetest::LogCapture log;
    cheatstest::PanelMaker maker;
    std::shared_ptr<sdk::consent::SandboxConsentPlatform> platform;
    std::unique_ptr<consent::ConsentService> service;
    consent::AdmobConsentImplementation* implementation = nullptr;
    ConsentCheatPanel* panel = nullptr;
};

TEST_F(ConsentCheatPanelTest, TheStatusShowsAtOnceAndFollowsThePlatformEverySecond) {
    Open(true);
    EXPECT_TRUE(panel->_activeView->ActiveSelf());
    EXPECT_FALSE(panel->_unactiveView->ActiveSelf());
    // The test has run no time since Open, so the text cannot come from a later one-second update.
    EXPECT_EQ(Status(), Expected()) << "at once";
    EXPECT_NE(Status().find("ConsentStatus: Unknown"), std::string::npos) << Status();

    // The form opens on its own (consent required); the panel sees it only at its next update.
    ASSERT_TRUE(RunUntil([&] { return stage->IsConsentFormOpen(); }, 3));
    stage->PressConsentButton("consent");
    ASSERT_TRUE(RunUntil([&] { return platform->Status() == ConsentStatus::Obtained; }, 2));
    // The panel refreshes every second, so 1.1 s leaves room for one refresh and a little slack.
    ASSERT_TRUE(RunUntil([&] { return Status().find("ConsentStatus: Obtained") != std::string::npos; }, 1.1f));
    EXPECT_EQ(Status(), Expected());
}

TEST_F(ConsentCheatPanelTest, EachButtonDrivesItsDebugOperationOnThePlatform) {
    Open(true);
    ASSERT_TRUE(RunUntil([&] { return stage->IsConsentFormOpen(); }, 3));
    stage->PressConsentButton("consent");
    ASSERT_TRUE(RunUntil([&] { return implementation->IsFormLoaded(); }, 3)) << "a fresh form for the revoke button";
    Run(1);

    struct Case {
        const char* name;
        std::function<void()> press;
        std::function<bool()> done;
    };
    // The lambdas below hold these by reference, so they compare with the values set just before
    // each press: with 2 refreshes counted before it, the update case is done at 3.
    int refreshes = 0, loads = 0;
    // The order matters for the last row: the consent presses made on the way leave a decision for
    // reset to clear.
    const Case cases[] = {
        {"update", [&] { panel->OnClick_Update(); }, [&] { return platform->Refreshes() > refreshes; }},
        {"load form", [&] { panel->OnClick_LoadForm(); }, [&] { return platform->FormLoads() > loads; }},
        {"show form", [&] { panel->OnClick_ShowForm(); }, [&] { return stage->IsConsentFormOpen(); }},
        {"revoke", [&] { panel->OnClick_Revoke(); }, [&] { return stage->IsConsentFormOpen(); }},
        {"reset", [&] { panel->OnClick_Reset(); },
         [&] { return platform->Decision().empty() && platform->Refreshes() > refreshes; }},
    };
    for (const Case& c : cases) {
        // The show form and revoke cases end with the form open, so it is closed here before the
        // next case.
        if (stage->IsConsentFormOpen()) {
            stage->PressConsentButton("consent");
            Run(1); // the dismissal uses the form up; a fresh one loads
        }
        ASSERT_TRUE(RunUntil([&] { return !stage->IsConsentFormOpen() && implementation->IsFormLoaded(); }, 3))
            << c.name;
        // Read only after the wait above, since a form loaded during that wait could otherwise
        // count as the result of the press.
        refreshes = platform->Refreshes();
        loads = platform->FormLoads();
        c.press();
        EXPECT_TRUE(RunUntil(c.done, 3)) << c.name;
    }
}

TEST_F(ConsentCheatPanelTest, WithoutAnImplementationOnlyTheInactiveViewAndNothingHappens) {
    Open(false);
    // Kept before any time runs. The 2.5 s that follow would cover two refreshes, and the text
    // must still be the same at the end.
    const std::string authored = Status();
    Run(2.5f);
    EXPECT_FALSE(panel->_activeView->ActiveSelf());
    EXPECT_TRUE(panel->_unactiveView->ActiveSelf());
    panel->OnClick_Reset();
    panel->OnClick_Revoke();
    panel->OnClick_Update();
    panel->OnClick_LoadForm();
    panel->OnClick_ShowForm();
    Run(1.5f);
    EXPECT_EQ(Status(), authored);
    EXPECT_FALSE(stage->IsConsentFormOpen());
    // Either no error at all or the missing implementation error is accepted. The message is built
    // only on failure, when the list cannot be empty, so errors[0] exists.
    EXPECT_TRUE(log.errors.empty() || log.HasError(consent::ConsentService::NO_IMPLEMENTATION_ERROR)) << log.errors[0];
}

} // namespace
