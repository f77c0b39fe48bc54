// The parents' area behind the grown-ups' gate: it opens only once the gate is passed, the privacy
// policy in it asks the gate again before the address leaves the app, and its privacy choices reopen
// the consent form.
#include "consent/ConsentRevokeButton.h"
#include "consent/IConsentService.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/testing/RecordingAddressOpener.h"
#include "engine/ui/Button.h"
#include "shell/gate/GatedAddressOpener.h"
#include "shell/gate/GrownUpsGate.h"
#include "shell/parents/ParentsArea.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that the parents' area stays shut until the gate is passed, and that what lies inside it
// still obeys its own rules. A test calls the area's button methods, answers the gate through
// PassGate, and then looks at the panel, the recorder or the fake consent service. The same gated
// opener serves both the opening of the area and the privacy link in it, so each of them needs its
// own pass. The fake stands in for the consent service: it counts the calls to Revoke, and a test
// changes its flag and raises its signal by hand.
class FakeConsent : public consent::IConsentService {
public:
    engine::Signal<>& OnUpdate() override { return update; }
    [[nodiscard]] bool IsNeedForThisStore() const override { return true; }
    [[nodiscard]] bool IsNeedRevokeButton() const override { return needRevoke; }
    void Revoke() override { ++revokes; }

    engine::Signal<> update;
    // Changing this alone tells nobody; a test has to raise `update` afterwards for the button to
    // look again.
    bool needRevoke = true;
    int revokes = 0;
};

class ParentsAreaTest : public ::testing::Test {
protected:
    void Start(bool gated = true) {
        engine::Log::SetConsole(false);
        engine::Platform p;
        p.images = std::make_unique<engine::SdlImageCodec>();
        recorder = new engine::RecordingAddressOpener;
        p.opener.reset(recorder);
        game = enginetest::PackagedGameEngine(std::move(p), data.Path(), overlay.Path());
        game->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        if (gated) app::InstallGrownUpsGate(*game);
        // A checked cast, because without the gate the opener is the plain recorder and the result
        // is null. PassGate can't be used after Start(false).
        opener = dynamic_cast<app::GatedAddressOpener*>(game->Facilities().opener.get());
        engine::Object* button = engine::Object::Create("BtnParents");
        panel = engine::Object::Create("ParentsPanel");
        // The panel starts hidden, so an open area can only come from the calls a test makes.
        panel->SetActive(false);
        area = button->AddComponent<app::ParentsArea>();
        // Button and panel are made in code here, not loaded from a scene, so the link between
        // them is set by hand.
        area->_panel = panel;
    }
    void PassGate() {
        // Copies the digits before the first press, so the loop doesn't depend on what the gate
        // holds once the last press has passed it.
        const auto digits = opener->Gate()->Expected();
        for (int d : digits) opener->Gate()->OnDigit(d);
    }

    enginetest::TempDir data, overlay;
    std::unique_ptr<engine::Engine> game;
    engine::RecordingAddressOpener* recorder = nullptr;
    app::GatedAddressOpener* opener = nullptr;
    engine::Object* panel = nullptr;
    app::ParentsArea* area = nullptr;
};

TEST_F(ParentsAreaTest, OpensOnlyOnceTheGateIsPassedAndItsLinksAskAgain) {
    Start();
    area->BtnOpen();
    ASSERT_NE(opener->Gate(), nullptr);
    EXPECT_TRUE(opener->Gate()->IsShown());
    EXPECT_FALSE(area->IsOpen()) << "closed while the gate asks";
    // Giving up leaves it closed.
    opener->Gate()->Close();
    EXPECT_FALSE(area->IsOpen());

    // Closing the gate dropped the first request without blocking the next: a new press asks
    // again, and this time it is answered.
    area->BtnOpen();
    PassGate();
    EXPECT_TRUE(area->IsOpen());

    area->BtnPrivacy();
    EXPECT_TRUE(opener->Gate()->IsShown()) << "the privacy policy leaves the app: the gate asks again";
    EXPECT_TRUE(recorder->Opened().empty());
    PassGate();
    // Stops the test here if nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(recorder->Opened().size(), 1u);
    // Compared with the setting rather than a fixed text, so the test holds when the policy moves.
    EXPECT_EQ(recorder->Opened()[0], engine::Settings::Get().String("privacyPolicyUrl"));

    area->BtnClose();
    EXPECT_FALSE(area->IsOpen());
}

TEST_F(ParentsAreaTest, StaysClosedWithoutAGate) {
    Start(false);
    area->BtnOpen();
    // With no gate to ask, the button leaves the area shut instead of opening it unasked.
    EXPECT_FALSE(area->IsOpen());
}

// The privacy choices row inside the panel: reachable only once the gate is passed, and shown only
// while there is a consent decision to change.
TEST_F(ParentsAreaTest, ItsPrivacyChoicesReopenTheConsentFormOnlyPastTheGate) {
    Start();
    FakeConsent consentService;
    engine::Object* row = engine::Object::Create("ParentsPrivacyChoices");
    row->SetParent(panel);
    auto* button = row->AddComponent<engine::Button>();
    // The service is handed over directly, so this test needs no container.
    row->AddComponent<consent::ConsentRevokeButton>()->Construct(
        services::Optional<consent::IConsentService>(&consentService));
    game->Step(1.f / 60);
    // The row hangs under the hidden panel, so it is inactive in the hierarchy whatever its own
    // switch says.
    EXPECT_FALSE(row->ActiveInHierarchy()) << "closed panel";

    area->BtnOpen();
    game->Step(1.f / 60);
    EXPECT_FALSE(row->ActiveInHierarchy()) << "the gate still asks";
    PassGate();
    game->Step(1.f / 60);
    ASSERT_TRUE(row->ActiveInHierarchy());
    button->onClick.Invoke();
    EXPECT_EQ(consentService.revokes, 1);
    EXPECT_TRUE(area->IsOpen()) << "the form shows over the area, which waits for the grown-up";

    consentService.needRevoke = false;
    consentService.update.Raise();
    // ActiveSelf reads the row's own switch, which the button sets; the open panel above it has no
    // part in the answer. No frame is stepped, so the signal itself has to do the work.
    EXPECT_FALSE(row->ActiveSelf()) << "no decision to change";
    consentService.needRevoke = true;
    // The row is switched off at this point, so the button must go on listening while inactive, or
    // a decision that becomes possible again would never bring it back.
    consentService.update.Raise();
    EXPECT_TRUE(row->ActiveSelf());
}

} // namespace
