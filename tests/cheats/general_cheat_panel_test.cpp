// The general cheat panel: its report line by line, and the store wipe that waits for a "yes".
#include "cheats/CheatService.h"
#include "cheats/GeneralCheatPanel.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/ui/InputField.h"
#include "services/config/AppConfigProvider.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace cheats {
namespace {

// Only a few fields are filled, so the test also pins what an unset one looks like: version,
// unsupportedIdentifier and graphicsDeviceID must come out as "n/a". Lines whose full text is
// known are compared whole, and the remaining ones only by their label.
TEST(GeneralReportTest, WritesEveryLineWithItsLabel) {
    GeneralReport r;
    r.appId = "com.example.app";
    r.engineVersion = "1.2";
    r.deviceUniqueIdentifier = "0123456789abcdef0123456789abcdef";
    r.processorCount = 8;
    r.sdkLevel = 33;
    r.screenWidth = 1080;
    r.screenHeight = 1920;
    r.screenOrientation = "Portrait";
    const std::vector<std::string> lines = r.Lines();
    // An assertion rather than an expectation, because the lookups below reach index 35 and at()
    // would throw on a shorter report.
    ASSERT_EQ(lines.size(), 36u);
    struct Case {
        size_t line; // as numbered in the report, from 1
        std::string text;
    };
    const Case cases[] = {
        {1, ">>>APPLICATION INFO:"},
        {2, "AppId = com.example.app"},
        {3, "version = n/a"},
        {4, "BrightvaleVersion =1.2"}, // no space after the equals sign
        {13, ""},
        {14, ">>>SYSTEM INFO:"},
        {21, "processorCount = 8"},
        {24, "deviceUniqueIdentifier = 0123456789abcdef0123456789abcdef"},
        {25, "unsupportedIdentifier = n/a"},
        {26, "Android SDK level = 33"},
        {27, ""},
        {28, ">>>VIDEO INFO:"},
        {29, "ScreenResolution = 1080x1920"},
        {30, "AspectRatio = 0.5625"},
        {31, "ScreenOrientation = Portrait"},
        {36, "graphicsDeviceID = n/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines.at(c.line - 1), c.text) << "line " << c.line;
    const char* labels[] = {"systemLanguage = ",
                            "OS = ",
                            "companyName = ",
                            "productName = ",
                            "InternetActive = ",
                            "buildGUID = ",
                            "installMode = ",
                            "installerName = ",
                            "",
                            "",
                            "batteryLevel = ",
                            "batteryStatus = ",
                            "deviceModel = ",
                            "deviceType = ",
                            "deviceName = ",
                            "operatingSystem = ",
                            "",
                            "npotSupport = ",
                            "processorFrequency = "};
    for (size_t i = 0; i < std::size(labels); ++i) {
        const std::string label = labels[i];
        if (label.empty()) continue;
        // With a start position of 0, rfind can only match at the very beginning, so this is a
        // starts-with test. Any other outcome gives npos, which differs from 0.
        EXPECT_EQ(lines.at(4 + i).rfind(label, 0), 0u) << lines.at(4 + i);
    }
    const char* video[] = {
        "graphicsUVStartsAtTop = ", "graphicsDeviceName = ", "graphicsDeviceType = ", "graphicsMemorySize = "};
    for (size_t i = 0; i < std::size(video); ++i)
        EXPECT_EQ(lines.at(31 + i).rfind(video[i], 0), 0u) << lines.at(31 + i);
}

// A window that keeps what is put on its clipboard.
class ClipboardWindow final : public engine::IWindow {
public:
    // The string is borrowed, not owned. The fixture passes the address of its own clipboard
    // member, which lets a test read the copied text after the window itself has been moved into
    // the engine.
    explicit ClipboardWindow(std::string* clipboard) : _clipboard(clipboard) {}
    std::vector<engine::RawEvent> PollEvents() override { return {}; }
    [[nodiscard]] engine::Vec2i Size() const override { return {1080, 1920}; }
    [[nodiscard]] bool IsHeadless() const override { return true; }
    bool SetClipboardText(const std::string& text) override {
        *_clipboard = text;
        return true;
    }

private:
    std::string* _clipboard;
};

// Puts a panel built from the project's own General.json on top of a fake device, an in-memory
// store and the clipboard window. Tests press its buttons by calling the panel's methods directly,
// then look at the store, the clipboard or the text on show.
class GeneralCheatPanelTest : public enginetest::EngineTest {
protected:
    // The order matters. The template must be among the assets before it is loaded, the platform
    // must be complete before it is moved into the engine, and the config must be bound before the
    // container is built and used to create the panel. Opening comes last and fills in the report.
    void SetUp() override {
        EngineTest::SetUp();
        // The template is read from the source tree rather than written out here, so a change to
        // the layout or to the references in General.json is exercised by these tests as well.
        std::ifstream in(std::string(BV_SOURCE_DIR) + "/assets/CheatPanels/General.json");
        std::stringstream text;
        text << in.rdbuf();
        assets.Write("CheatPanels/General.json", text.str());
        engine::Platform p;
        engine::DeviceFacts facts;
        facts.uniqueId = "0123456789abcdef0123456789abcdef";
        facts.model = "Tablet 7";
        p.device = std::make_unique<engine::FakeDeviceInfo>(facts);
        auto memory = std::make_unique<engine::MemoryKeyValueStore>();
        // The raw pointer is taken before ownership moves into the platform. It is the fixture's
        // only handle on the store afterwards, and it must not be used once the engine has let the
        // store go.
        store = memory.get();
        p.store = std::move(memory);
        p.window = std::make_unique<ClipboardWindow>(&clipboard);
        StartEngine(std::move(p));
        services::AppConfig config;
        config.AppId = "com.example.app";
        config.LocalizedAppName["en"] = "Example";
        config.MobileStoreConfigs[services::StoreId::STORE_GOOGLEPLAY] = {};
        provider = std::make_unique<services::AppConfigProvider>(config);
        // The container is given an instance that the fixture owns. The provider is declared
        // before the container below, so it is destroyed after it; swapping the two members would
        // leave the container referring to a dead provider for a moment.
        container.Bind<services::AppConfigProvider>().As<services::IAppConfigProvider>().FromInstance(*provider);
        container.Build();
        engine::Object* parent = engine::Object::Create("Panels");
        const engine::Object* tmpl = engineInstance->GetResources().TryLoadTemplateFile(
            std::string(CheatService::CHEAT_PANELS_DIR) + "/General.json");
        panel = container.InstantiateUnder(*tmpl, *parent)->GetComponent<GeneralCheatPanel>();
        panel->Open();
    }
    // Reads the text component itself, so the tests compare what the player would see and not a
    // report built separately.
    [[nodiscard]] std::string Report() const { return panel->_appInfo->text; }

    engine::IKeyValueStore* store = nullptr;
    std::string clipboard;
    std::unique_ptr<services::AppConfigProvider> provider;
    services::Container container;
    GeneralCheatPanel* panel = nullptr;
};

// The facts checked first come from three sources: the config (AppId, and productName from the
// English app name), the fake device (model and identifier) and the screen size.
TEST_F(GeneralCheatPanelTest, ShowsThePlatformsFactsAndRebuildsAtEachOpening) {
    EXPECT_NE(Report().find("AppId = com.example.app\n"), std::string::npos) << Report();
    EXPECT_NE(Report().find("productName = Example\n"), std::string::npos);
    EXPECT_NE(Report().find("deviceModel = Tablet 7\n"), std::string::npos);
    EXPECT_NE(Report().find("deviceUniqueIdentifier = 0123456789abcdef0123456789abcdef\n"), std::string::npos);
    EXPECT_NE(Report().find("ScreenResolution = 1080x1920\n"), std::string::npos);
    panel->Close();
    // The size changes while the panel is closed. A report kept from the first opening would still
    // say 1080x1920, so finding 1536x2048 shows that Open builds the text anew.
    engineInstance->SetScreenSize({1536, 2048});
    panel->Open();
    EXPECT_NE(Report().find("ScreenResolution = 1536x2048\n"), std::string::npos) << Report();
    panel->CopyReport();
    EXPECT_EQ(clipboard, Report());
}

// Walks through the confirmation in order: a yes with no question open, a question answered with
// no, and a question answered with yes. The keys may disappear only in the last case, and either
// answer must hide the dialog.
TEST_F(GeneralCheatPanelTest, TheStoreIsWipedOnlyAfterAYes) {
    // Two unrelated keys are stored, the cheat service's own and an ordinary game value, to show
    // that the wipe takes in more than the keys of one owner.
    store->SetInt(CheatService::CHEAT_SERVICE_PREFS_KEY, 1);
    store->SetString("couple1_girl", "Girl0");
    panel->KillPrefsYes(); // nothing was asked
    EXPECT_TRUE(store->HasKey("couple1_girl"));
    panel->KillPrefs();
    EXPECT_TRUE(panel->_confirmKillPrefs->ActiveSelf());
    EXPECT_TRUE(store->HasKey("couple1_girl"));
    panel->KillPrefsNo();
    EXPECT_FALSE(panel->_confirmKillPrefs->ActiveSelf());
    EXPECT_TRUE(store->HasKey("couple1_girl"));
    panel->KillPrefs();
    panel->KillPrefsYes();
    EXPECT_FALSE(panel->_confirmKillPrefs->ActiveSelf());
    EXPECT_FALSE(store->HasKey("couple1_girl"));
    EXPECT_FALSE(store->HasKey(CheatService::CHEAT_SERVICE_PREFS_KEY)); // the cheat mode's key too
}

} // namespace
} // namespace cheats
