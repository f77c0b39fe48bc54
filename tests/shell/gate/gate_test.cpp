// The grown-ups' gate in the address-opening path, with the packaged dialog: an address opens only
// after the three numbers shown as words are pressed in order.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/testing/RecordingAddressOpener.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"
#include "shell/gate/GatedAddressOpener.h"
#include "shell/gate/GrownUpsGate.h"
#include "shell/localisation/Localization.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds the packaged game with the grown-ups' gate over its address opener, then works the keypad
// and checks which addresses come through. Start puts a recorder into the platform and
// InstallGrownUpsGate sets the gated opener over it, so an address goes from Open to the gate and,
// after the right digits, on to the recorder. Press goes through Gate(), which is null until a
// request has brought the gate up, so a test has to open an address first. The fixture also serves
// the German wording, a refused address and the setting that turns the gate off.
class Gate : public ::testing::Test {
protected:
    void Start(const std::string& settings = "") {
        engine::Log::SetConsole(false);
        // Written before the engine is built below, so that the game starts with it; an empty text
        // leaves the packaged settings as they are.
        if (!settings.empty()) overlay.Write("settings.json", settings);
        engine::Platform p;
        p.images = std::make_unique<engine::SdlImageCodec>();
        recorder = new engine::RecordingAddressOpener;
        // The platform owns the recorder from here on; the raw pointer is kept only to read what
        // was opened, and is good only while the game lives.
        p.opener.reset(recorder);
        game = enginetest::PackagedGameEngine(std::move(p), data.Path(), overlay.Path());
        game->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        app::InstallGrownUpsGate(*game);
        // The cast is unchecked, so it has to come after InstallGrownUpsGate, which puts the gated
        // opener in place of the bare recorder.
        opener = static_cast<app::GatedAddressOpener*>(game->Facilities().opener.get());
    }
    // The keypad press of a digit, as a tap would.
    void Press(int digit) { opener->Gate()->OnDigit(digit); }

    // Declared before the game, so the folders are destroyed after the engine that was given their
    // paths.
    enginetest::TempDir data, overlay;
    std::unique_ptr<engine::Engine> game;
    engine::RecordingAddressOpener* recorder = nullptr;
    app::GatedAddressOpener* opener = nullptr;
};

TEST_F(Gate, OpensOnlyAfterTheNumbersArePressedInOrder) {
    Start();
    EXPECT_TRUE(engine::Application::OpenURL("https://example.org/privacy"));
    app::GrownUpsGate* gate = opener->Gate();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsShown());
    EXPECT_TRUE(recorder->Opened().empty()) << "nothing opens before the gate is passed";
    EXPECT_EQ(gate->GetObject()->Name(), "GrownUpsGate");

    // The words name the numbers, in order.
    const auto first = gate->Expected();
    const std::string words = gate->_numbers->text;
    static const char* const kWords[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // Each search starts where the last word was found, so a word standing too early is missed.
    // For 5, 2, 7 and "five, two, seven" the position goes 0, 6, 11.
    size_t at = 0;
    for (int d : first) {
        at = words.find(kWords[d - 1], at);
        ASSERT_NE(at, std::string::npos) << words;
    }
    EXPECT_EQ(gate->_title->text, "Ask a grown-up");

    // Two right presses and a wrong one: new numbers, still closed.
    Press(first[0]);
    Press(first[1]);
    // Picks a digit that can't be the third one: 1, or 2 when the third number is 1.
    int wrong = 1;
    while (wrong == first[2]) ++wrong;
    Press(wrong);
    EXPECT_TRUE(recorder->Opened().empty());
    EXPECT_TRUE(gate->IsShown());

    // Read again after the wrong press, because the digits in `first` no longer count; the copy
    // also serves for the presses after the gate has closed.
    const auto again = gate->Expected();
    for (int d : again) Press(d);
    EXPECT_EQ(recorder->Opened(), std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_FALSE(gate->IsShown());
    // The gate is gone: a press reaches nothing.
    for (int d : again) Press(d);
    EXPECT_EQ(recorder->Opened().size(), 1u);
}

TEST_F(Gate, RandomPressesAndTheCloseButtonOpenNothing) {
    Start();
    opener->Open("market://details?id=com.example");
    app::GrownUpsGate* gate = opener->Gate();
    // A child tapping one key over and over never passes: the three numbers differ.
    for (int i = 0; i < 30; ++i) Press(5);
    EXPECT_TRUE(recorder->Opened().empty());
    gate->Close();
    EXPECT_FALSE(gate->IsShown());
    for (int d : gate->Expected()) Press(d);
    EXPECT_TRUE(recorder->Opened().empty()) << "a closed gate opens nothing";

    // A second request replaces the first: only the latest address opens.
    opener->Open("https://example.org/a");
    opener->Open("https://example.org/b");
    for (int d : gate->Expected()) Press(d);
    EXPECT_EQ(recorder->Opened(), std::vector<std::string>{"https://example.org/b"});
}

TEST_F(Gate, SpeaksTheLanguageOfTheGame) {
    Start();
    // The container is in place before Open brings up the gate. "de-DE" is given by hand, so the
    // test doesn't depend on the device's language.
    auto container = std::make_unique<services::Container>();
    container->Bind<app::Localization>().FromFactory(
        [this](services::Container&) { return std::make_unique<app::Localization>(game->GetResources(), "de-DE"); });
    services::Container::SetApplication(game->GetWorld(), std::move(container)).Build();
    opener->Open("https://example.org/impressum");
    app::GrownUpsGate* gate = opener->Gate();
    EXPECT_EQ(gate->_title->text, "Frag einen Erwachsenen");
    static const char* const kWords[] = {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
    std::string expected;
    // The numbers run from 1 to 9 and the table from 0, hence d - 1; 3, 1, 5 gives "drei, eins,
    // fünf".
    for (int d : gate->Expected()) expected += (expected.empty() ? "" : ", ") + std::string(kWords[d - 1]);
    EXPECT_EQ(gate->_numbers->text, expected);
}

TEST_F(Gate, RefusedAddressesAndTheSettingOff) {
    Start();
    enginetest::LogCapture log;
    EXPECT_FALSE(opener->Open("file:///etc/passwd"));
    EXPECT_EQ(opener->Gate(), nullptr) << "a refused address shows no gate";
    EXPECT_TRUE(recorder->Opened().empty());

    // Ends the first engine before Start builds the next; assigning over it would keep the old one
    // alive while the new one is made. Until Start sets them again, `recorder` and `opener` point
    // at destroyed objects.
    game.reset();
    Start(R"({"grownUpsGate": false})");
    EXPECT_TRUE(opener->Open("https://example.org/dev"));
    EXPECT_EQ(recorder->Opened(), std::vector<std::string>{"https://example.org/dev"});
    // With the setting off the address goes straight to the recorder, and no gate is made at all.
    EXPECT_EQ(opener->Gate(), nullptr);
}

} // namespace
