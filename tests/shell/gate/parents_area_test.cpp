// The parents' area behind the grown-ups' gate: it opens only once the gate is passed, and the
// privacy policy in it asks the gate again before the address leaves the app.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/testing/RecordingAddressOpener.h"
#include "shell/gate/GatedAddressOpener.h"
#include "shell/gate/GrownUpsGate.h"
#include "shell/parents/ParentsArea.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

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
        opener = dynamic_cast<app::GatedAddressOpener*>(game->Facilities().opener.get());
        engine::Object* button = engine::Object::Create("BtnParents");
        panel = engine::Object::Create("ParentsPanel");
        panel->SetActive(false);
        area = button->AddComponent<app::ParentsArea>();
        area->_panel = panel;
    }
    void PassGate() {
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

    area->BtnOpen();
    PassGate();
    EXPECT_TRUE(area->IsOpen());

    area->BtnPrivacy();
    EXPECT_TRUE(opener->Gate()->IsShown()) << "the privacy policy leaves the app: the gate asks again";
    EXPECT_TRUE(recorder->Opened().empty());
    PassGate();
    ASSERT_EQ(recorder->Opened().size(), 1u);
    EXPECT_EQ(recorder->Opened()[0], engine::Settings::Get().String("privacyPolicyUrl"));

    area->BtnClose();
    EXPECT_FALSE(area->IsOpen());
}

TEST_F(ParentsAreaTest, StaysClosedWithoutAGate) {
    Start(false);
    area->BtnOpen();
    EXPECT_FALSE(area->IsOpen());
}

} // namespace
