// The cheat mode's host in a running engine: made from its template through the container, its tool
// bar built from the tool lists of "CheatPanels", panels made under their parent with their services,
// and the ways in (gesture code, trusted-device button) reading the platform's device id.
#include "cheats/BaseCheatPanel.h"
#include "cheats/BtnCheatTool.h"
#include "cheats/CheatBtnForTrustedDevice.h"
#include "cheats/CheatService.h"
#include "cheats/KonamiCodeCatcher.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/ui/Button.h"
#include "services/container/Container.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace cheats {
namespace {

// Written into settings.json as the one trusted id, and also used as the device's own id. The
// other id is in no list, so a device that carries it is the untrusted case.
const std::string kTrusted = "0123456789abcdef0123456789abcdef";
const std::string kOther = "ffffffffffffffffffffffffffffffff";

// What a panel is given by the container.
class Probe {};

// Notes on waking whether Construct had already run. If the container injected a panel only after
// Awake, probeAtAwake would stay false even though probe is set later.
class ProbePanel : public BaseCheatPanel {
    BV_COMPONENT(ProbePanel, BaseCheatPanel)
public:
    void Construct(Probe& p) { probe = &p; }
    void Awake() override { probeAtAwake = probe != nullptr; }
    Probe* probe = nullptr;
    bool probeAtAwake = false;
};
BV_REFLECT(ProbePanel) {}
// The constant exists for its initialiser: the call runs before main, so the registration is in
// place before a template names this type by string.
const bool kProbeInjectable = services::RegisterInjectable<ProbePanel>();

class CheatHostTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // TypeCode plays these ten entries in this order; change the two together.
        assets.Write("settings.json", R"({"cheats": {
            "accessCode": ["Up", "Up", "Down", "Down", "Left", "Right", "Left", "Right", "Tap", "Tap"],
            "trustedDeviceIds": [")" + kTrusted +
                                          R"("]}})");
        // The underscored values are paths from the host object to its children, so renaming or
        // moving a child here means changing its path too.
        assets.Write("templates/cheats/Host.json", R"({"name": "Host",
            "components": [{"type": "CheatService", "_toolBar": "Canvas/ToolBar", "_canvas": "Canvas",
                            "_btnCheatToolReference": "Canvas/ToolBar/Btn", "_cheatPanelsParent": "Canvas/Panels"},
                           {"type": "KonamiCodeCatcher"}],
            "children": [
              {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
                {"name": "Panels", "rect": {}},
                {"name": "ToolBar", "rect": {}, "children": [
                  {"name": "Btn", "rect": {}, "components": [{"type": "BtnCheatTool"}]}]}]},
              {"name": "Trusted", "rect": {}, "components": [{"type": "CheatBtnForTrustedDevice"}]}]})");
        // Both panels carry the same component type, so only the object's name tells which
        // template was made.
        assets.Write("CheatPanels/A.json", R"({"name": "A", "components": [{"type": "ProbePanel"}]})");
        assets.Write("CheatPanels/B.json", R"({"name": "B", "components": [{"type": "ProbePanel"}]})");
    }

    // A release build on a device of this id, with the host made as the application makes it.
    CheatService& Start(const std::string& deviceId, bool development = false) {
        engine::Platform p;
        engine::DeviceFacts facts;
        facts.uniqueId = deviceId;
        p.device = std::make_unique<engine::FakeDeviceInfo>(facts);
        auto memory = std::make_unique<engine::MemoryKeyValueStore>();
        // The raw pointer has to be taken before the move below gives the store away. The fixture
        // doesn't own it, so it must not be used once its engine is gone.
        store = memory.get();
        p.store = std::move(memory);
        // Set on each start, so that a case in a loop doesn't inherit the build kind of the one
        // before.
        developmentBuild = development;
        StartEngine(std::move(p));
        // The assignment destroys the container of an earlier Start. A test that starts twice
        // therefore clears the application pointer first, or it would point at a deleted
        // container.
        container = std::make_unique<services::Container>();
        container->Bind<Probe>();
        container->Bind<CheatService>()
            .FromTemplate(engineInstance->GetResources().LoadTemplate("cheats/Host"))
            .AtStart();
        container->Build();
        services::Container::SetApplication(container.get());
        return container->Resolve<CheatService>();
    }
    // The raw application pointer is cleared first. The container goes last because panels hold
    // plain pointers to services it made, such as Probe.
    void TearDown() override {
        services::Container::SetApplication(nullptr);
        EngineTest::TearDown();
        container.reset();
    }
    static std::vector<std::string> Labels(const CheatService& s) {
        std::vector<std::string> out;
        for (auto* b : s.ToolButtons()) out.push_back(b->CheatPanelId());
        return out;
    }
    // A press at `from` and its release at `to` (screen pixels, y upwards), a frame each.
    void Gesture(engine::Vec2 from, engine::Vec2 to) {
        // Raw events count y downwards, so y is flipped. On a screen 1920 high, a swipe up from y
        // 960 to y 1460 is injected as 960 to 460.
        const float h = static_cast<float>(engineInstance->ScreenSize().y);
        engine::RawEvent e;
        e.type = engine::RawEvent::Type::PointerDown;
        e.position = {from.x, h - from.y};
        engine::Input::Inject(e);
        Frames(1);
        e.type = engine::RawEvent::Type::PointerMove;
        e.position = {to.x, h - to.y};
        engine::Input::Inject(e);
        Frames(1);
        // The event is reused, so the release happens at the position of the move.
        e.type = engine::RawEvent::Type::PointerUp;
        engine::Input::Inject(e);
        Frames(2);
    }
    // Each swipe covers 500 pixels, more than the catcher's minimum of 384, and keeps x within 40
    // to 1040 and y within 460 to 1460. The last two gestures end where they began, which makes
    // them taps.
    void TypeCode() {
        const engine::Vec2 c{540, 960};
        const float d = 500;
        for (auto to : {engine::Vec2{c.x, c.y + d}, engine::Vec2{c.x, c.y + d}, engine::Vec2{c.x, c.y - d},
                        engine::Vec2{c.x, c.y - d}, engine::Vec2{c.x - d, c.y}, engine::Vec2{c.x + d, c.y},
                        engine::Vec2{c.x - d, c.y}, engine::Vec2{c.x + d, c.y}, c, c})
            Gesture(c, to);
    }

    engine::IKeyValueStore* store = nullptr;
    std::unique_ptr<services::Container> container;
};

// Early has order -1 and Late has 5, so A and Missing come before B. Broken has text for its
// order: it is logged and adds no button. Missing has no template yet still gets a button, as that
// only matters when it is clicked.
TEST_F(CheatHostTest, TheToolBarJoinsEveryToolListInOrderAndStartsClosed) {
    assets.Write("CheatPanels/Late.toollist.json", R"({"order": 5, "ids": ["B"]})");
    assets.Write("CheatPanels/Early.toollist.json", R"({"order": -1, "ids": ["A", "Missing"]})");
    assets.Write("CheatPanels/Broken.toollist.json", R"({"order": "first", "ids": ["X"]})");
    // Capturing has to begin before Start, since the broken list is reported while the host is
    // being made.
    enginetest::LogCapture log;
    CheatService& service = Start(kTrusted);
    EXPECT_EQ(Labels(service), (std::vector<std::string>{"A", "Missing", "B"}));
    EXPECT_TRUE(log.HasError("CheatPanels/Broken.toollist.json"));
    EXPECT_FALSE(service._toolBar->ActiveSelf());
    EXPECT_FALSE(service._btnCheatToolReference->GetObject()->ActiveSelf());
    // ActiveSelf and not ActiveInHierarchy: the buttons are on, but the closed bar above them
    // keeps them off the screen.
    for (auto* b : service.ToolButtons()) EXPECT_TRUE(b->GetObject()->ActiveSelf());
    EXPECT_EQ(service.ToolButtons().front()->GetObject()->Parent(), service._toolBar.Get());
}

TEST_F(CheatHostTest, APanelIsMadeUnderItsParentWithItsServicesAndReplacesTheOpenOne) {
    assets.Write("CheatPanels/Main.toollist.json", R"({"order": 0, "ids": ["A", "B", "Missing"]})");
    CheatService& service = Start(kTrusted);
    // A release build starts with its canvas off, and the panel could not be active in the
    // hierarchy without this.
    service.Enable();
    service.OpenToolBar();
    service.ToolButtons().at(0)->OnClick();
    auto* a = dynamic_cast<ProbePanel*>(service.OpenedCheatPanel());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->probeAtAwake);
    EXPECT_EQ(a->probe, &container->Resolve<Probe>());
    EXPECT_EQ(a->GetObject()->Parent(), service._cheatPanelsParent.Get());
    EXPECT_TRUE(a->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(service._toolBar->ActiveSelf());

    // The panel is switched off at once but destroyed only by the next frame. The reference can
    // tell that it is gone, where the plain pointer would dangle.
    engine::Ref<ProbePanel> first(a);
    service.OpenToolBar();
    service.ToolButtons().at(1)->OnClick();
    EXPECT_FALSE(first->GetObject()->ActiveSelf()); // off the screen before the next one wakes
    Frames(1);
    EXPECT_TRUE(first.IsNull());
    auto* b = dynamic_cast<ProbePanel*>(service.OpenedCheatPanel());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetObject()->Name(), "B(Clone)");
    EXPECT_TRUE(b->probeAtAwake);

    // An id without a template opens nothing, closes the open panel and the tool bar.
    service.OpenToolBar();
    service.ToolButtons().at(2)->OnClick();
    Frames(1);
    EXPECT_EQ(service.OpenedCheatPanel(), nullptr);
    // The count is zero only after the frame above, which carries out the destruction of the
    // closed panel.
    EXPECT_EQ(service._cheatPanelsParent->ChildCount(), 0u);
    EXPECT_FALSE(service._toolBar->ActiveSelf());
}

TEST_F(CheatHostTest, TheGestureCodeOpensAReleaseBuildOnlyOnATrustedDevice) {
    struct Case {
        const char* name;
        std::string deviceId;
        bool development;
        bool onAtStart;
        bool onAfterCode;
    };
    // A development build is on from the start whatever the device. The code on an untrusted
    // device doesn't leave it on: the third case goes from on to off.
    const Case cases[] = {
        {"trusted release", kTrusted, false, false, true},
        {"untrusted release", kOther, false, false, false},
        {"untrusted development build", kOther, true, true, false},
    };
    for (const auto& c : cases) {
        // The previous case's engine goes before the next one starts; on the first pass there is
        // none and this does nothing.
        engineInstance.reset();
        CheatService& service = Start(c.deviceId, c.development);
        EXPECT_EQ(service.IsEnabled(), c.onAtStart) << c.name;
        EXPECT_EQ(service._canvas->ActiveSelf(), c.onAtStart) << c.name;
        auto* catcher = service.GetObject()->GetComponent<KonamiCodeCatcher>();
        TypeCode();
        EXPECT_EQ(catcher->MinSwypeDistance(), 384) << c.name; // a fifth of 1920
        // The gestures are recorded on an untrusted device too; only their effect differs.
        EXPECT_EQ(catcher->Swypes().size(), 10u) << c.name;
        EXPECT_EQ(service.IsEnabled(), c.onAfterCode) << c.name;
        EXPECT_EQ(service._canvas->ActiveSelf(), c.onAfterCode) << c.name;
        // Must come before the next Start, which deletes the container this pointer refers to.
        services::Container::SetApplication(nullptr);
    }
}

TEST_F(CheatHostTest, TheTrustedDeviceButtonIsThereOnlyOnATrustedDevice) {
    for (const auto& id : {kTrusted, kOther}) {
        engineInstance.reset();
        CheatService& service = Start(id);
        // The argument includes inactive objects. On an untrusted device the button's object is
        // off, and the search would otherwise miss it.
        auto* btn = service.GetObject()->GetComponentInChildren<CheatBtnForTrustedDevice>(true);
        ASSERT_NE(btn, nullptr);
        const bool trusted = id == kTrusted;
        EXPECT_EQ(btn->IsSupported(), trusted);
        EXPECT_EQ(btn->GetObject()->ActiveSelf(), trusted); // never in the way of a child's taps
        // Click is called directly, so the taps reach the button even when its object is off, and
        // an untrusted device must still stay disabled.
        for (int tap = 0; tap < 6; ++tap) btn->Click();
        EXPECT_EQ(service.IsEnabled(), trusted);
        EXPECT_EQ(store->GetInt(CheatService::CHEAT_SERVICE_PREFS_KEY), trusted ? 1 : 0);
        services::Container::SetApplication(nullptr);
    }
}

// The shipped overlay and tool list: the host's references resolve and its controls do what they say.
TEST_F(CheatHostTest, TheShippedOverlayOpensAndClosesItsToolBar) {
    for (const char* file : {"templates/cheats/CheatService.json", "CheatPanels/Main.toollist.json"}) {
        std::ifstream in(std::string(BV_SOURCE_DIR) + "/assets/" + file);
        std::stringstream text;
        text << in.rdbuf();
        // The shipped overlay takes the place of the fixture's host, under the name that Start
        // loads, while the tool list keeps its own path. Wrapping one side in std::string compares
        // the text and not two addresses.
        assets.Write(file == std::string("CheatPanels/Main.toollist.json") ? file : "templates/cheats/Host.json",
                     text.str());
    }
    // As a development build the host is enabled from the start, so the canvas is on without
    // typing the code.
    CheatService& service = Start(kTrusted, true);
    // Follows the shipped tool list: adding, removing or reordering its ids means changing this
    // line.
    EXPECT_EQ(Labels(service), (std::vector<std::string>{"General", "Ads", "Consent"}));
    ASSERT_TRUE(service._canvas && service._toolBar && service._cheatPanelsParent);
    EXPECT_TRUE(service._canvas->ActiveSelf());
    auto press = [&](const char* name) {
        engine::Object* o = service.GetObject()->FindChild(name);
        // A failed assertion leaves only this lambda, so the test goes on with the checks after
        // the press.
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::Button>()->Press();
    };
    press("CheatCanvas/BtnCheatOpen");
    EXPECT_TRUE(service._toolBar->ActiveSelf());
    press("CheatCanvas/ToolBar/Bar/BtnCloseToolBar");
    EXPECT_FALSE(service._toolBar->ActiveSelf());
    EXPECT_NE(service.GetObject()->GetComponent<KonamiCodeCatcher>(), nullptr);
}

} // namespace
} // namespace cheats
