/*
 * Checks toggles alone and in groups, through taps and through direct calls, by their state, their
 * check mark and the events they raise. The first test builds one toggle in code; the second
 * assembles a scene from text with three groups, so that start-up rules, bound handlers and group
 * references come from loaded data. Its steps share one running scene and build on each other:
 * each starts from the toggles that the previous one left on.
 */
#include "Recorder.h"
#include "UiFixture.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

class Toggles : public uitest::UiTest {};

TEST_F(Toggles, TapSwitchesAndTheCheckMarkFollows) {
    StartWithCanvas();
    Image* box = AddImage("Toggle", canvas, {0, 0}, {100, 100});
    Image* check = AddImage("Check", box->GetObject(), {0, 0}, {60, 60});
    // The mark lies over the box and would otherwise be in the way of the taps meant for it.
    check->raycastTarget = false;
    auto* toggle = box->GetObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> events;
    const auto subscription = toggle->onValueChanged.AddListener([&](bool on) { events.push_back(on); });
    Frames(1);
    // A toggle added in code starts on without being told to, so the first tap switches it off.
    ASSERT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());

    Tap({540, 960});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->Enabled()) << "the check mark shows only while on";
    Tap({540, 960});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(events, (std::vector<bool>{false, true}));

    // The check mark changes within the call; no frame has to run in between.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    toggle->SetIsOn(false);
    EXPECT_EQ(events.size(), 2u) << "no event without a change, nor from SetIsOnWithoutNotify";
    // Press switches the toggle from code just as a tap does.
    toggle->Press();
    EXPECT_TRUE(toggle->IsOn());

    toggle->interactable = false;
    Tap({540, 960});
    toggle->Press();
    EXPECT_TRUE(toggle->IsOn()) << "a toggle that is not interactable ignores taps";
}

TEST_F(Toggles, GroupKeepsOneOnFromSceneFile) {
    // Builds the text of one toggle object with its check mark as a child. `extra` goes straight
    // after the last field of the Toggle component, so it must be empty or begin with a comma. The
    // group path ".." makes the parent object the group.
    auto toggle = [](const char* name, int x, const char* extra) {
        return std::string(R"({"name": ")") + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
               R"(, 0], "sizeDelta": [200, 100]}, "components": [{"type": "Image"},
                 {"type": "Toggle", "group": "..", "graphic": "Check")" +
               extra + R"(}],
               "children": [{"name": "Check", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image", "raycastTarget": false}]}]})";
    };
    // Tabs starts with only B on, AllOff with none and AllOn with both, which covers the three
    // states a group can load in. Toggles 200 wide at -300, 0 and 300 leave gaps between them. P,
    // Q, X and Y share the middle with B, which does no harm because the taps go to A and C.
    const std::string scene =
        R"({"name": "Ui", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Log", "components": [{"type": "Recorder"}]},
        {"name": "Tabs", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "ToggleGroup"}], "children": [)" +
        toggle(
            "A", -300,
            R"(, "isOn": false, "onValueChanged": [{"target": "/Canvas/Log", "component": "Recorder", "handler": "OnBool", "arg": "$value"}])") +
        "," + toggle("B", 0, "") + "," + toggle("C", 300, R"(, "isOn": false)") + R"(]},
        {"name": "AllOff", "components": [{"type": "ToggleGroup"}], "children": [)" +
        toggle("P", 0, R"(, "isOn": false)") + "," + toggle("Q", 0, R"(, "isOn": false)") + R"(]},
        {"name": "AllOn", "components": [{"type": "ToggleGroup"}], "children": [)" +
        toggle("X", 0, "") + "," + toggle("Y", 0, "") + R"(]}]}]})";
    assets.Write("scenes/Ui.json", scene);
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Ui")) << engineInstance->Scenes().LastError();
    Frames(20); // the taps come after the tabs' first moments on screen
    auto get = [&](const char* path) { return World().Find(path)->GetComponent<Toggle>(); };
    Toggle* a = get("/Canvas/Tabs/A");
    Toggle* b = get("/Canvas/Tabs/B");
    Toggle* c = get("/Canvas/Tabs/C");
    auto* group = World().Find("/Canvas/Tabs")->GetComponent<ToggleGroup>();
    auto* log = World().Find("/Canvas/Log")->GetComponent<uitest::Recorder>();
    EXPECT_TRUE(!a->IsOn() && b->IsOn() && !c->IsOn());
    EXPECT_FALSE(a->graphic->Enabled());
    EXPECT_TRUE(b->graphic->Enabled());
    EXPECT_TRUE(get("/Canvas/AllOff/P")->IsOn()) << "a group that may not be all off starts with its first on";
    EXPECT_FALSE(get("/Canvas/AllOff/Q")->IsOn());
    // Both were authored on, and the group keeps a single one.
    EXPECT_EQ(World().Find("/Canvas/AllOn")->GetComponent<ToggleGroup>()->ActiveToggles().size(), 1u);

    std::vector<std::pair<char, bool>> events;
    std::vector<Subscription> subscriptions;
    // `name` is copied into each listener because the loop variable is gone when the event fires.
    // The vector holds the subscriptions until the test ends.
    for (auto [t, name] : {std::pair{a, 'A'}, std::pair{b, 'B'}, std::pair{c, 'C'}})
        subscriptions.push_back(
            t->onValueChanged.AddListener([&events, name = name](bool on) { events.emplace_back(name, on); }));
    const Vec2 atA{540 - 300, 960}, atC{540 + 300, 960};
    Tap(atC);
    EXPECT_TRUE(!a->IsOn() && !b->IsOn() && c->IsOn());
    // The toggle that loses its place reports before the one that was tapped.
    EXPECT_EQ(events, (std::vector<std::pair<char, bool>>{{'B', false}, {'C', true}}));
    events.clear();
    Tap(atC);
    EXPECT_TRUE(c->IsOn()) << "the one on stays on";
    EXPECT_TRUE(events.empty());
    Tap(atA);
    EXPECT_TRUE(a->IsOn() && !c->IsOn());
    // Only A is bound to the log, and it has changed once so far, so neither loading nor the taps
    // on C added an entry.
    EXPECT_EQ(log->bools, (std::vector<bool>{true})) << "\"$value\" passes the new state to the bound handler";

    // With this set, a tap on the one that is on may leave the group empty.
    group->allowSwitchOff = true;
    Tap(atA);
    EXPECT_FALSE(a->IsOn());
    EXPECT_FALSE(group->AnyTogglesOn());

    // A copy joins the group of the original, which lies outside the copied tree.
    Object* copy = Instantiate(*a->GetObject(), World().Find("/Canvas/Tabs"));
    Frames(1);
    b->SetIsOn(true);
    copy->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_FALSE(b->IsOn());
    // Switching the copy on put B out, so the copy is a full member of the group and now its only
    // active one.
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{copy->GetComponent<Toggle>()}));
    // A toggle that leaves the group is on its own.
    c->SetGroup(nullptr);
    c->SetIsOn(true);
    EXPECT_TRUE(copy->GetComponent<Toggle>()->IsOn() && c->IsOn());
    // C is on but no longer a member, so clearing the group leaves it alone.
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(c->IsOn());
}
