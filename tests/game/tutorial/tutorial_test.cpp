// The tutorial's coordinator and its parts over small scenes: the order of the steps, the two
// skip-button commands, skipping, a step whose part is not loaded, the decoy buttons and the
// automatic scroll, the one-time window and the one-hint tutorial.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/tutorial/SimpleTutor.h"
#include "game/tutorial/SkipTutorButton.h"
#include "game/tutorial/TutoPartPressButton.h"
#include "game/tutorial/TutoPartPressButtonOnScroll.h"
#include "game/tutorial/TutoPartScroll.h"
#include "game/tutorial/TutoPartShowAnimUntilEnd.h"
#include "game/tutorial/TutorBrain.h"
#include "services/container/Container.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using game::TutorBrain;
using nlohmann::json;

namespace {

// Runs the coordinator in a container of its own, without the rest of the game. A test calls
// Start, then Load, then StartTutor: the store is read by the coordinator, and the parts must be
// in the scene for its steps to find them.
class TutorialTest : public enginetest::EngineTest {
protected:
    // Starts the engine with a tutorial coordinator in the application container; the store seeded
    // with `stored` first.
    void Start(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        // The screen has the size of the canvas's reference resolution, so canvas units and pixels
        // agree.
        Platform p = enginetest::HeadlessPlatform(400, 800);
        auto s = std::make_unique<MemoryKeyValueStore>();
        // Seeded before the engine takes the store, so a stored TutorStep or Tutor_Complete is
        // there before the scene and the coordinator look for it.
        for (const auto& [k, v] : stored) s->SetInt(k, v);
        p.store = std::move(s);
        StartEngine(std::move(p));
        auto made = std::make_unique<services::Container>();
        // One binding serves both the class and the interface; a second instance would keep a step
        // of its own.
        made->Bind<TutorBrain>().As<app::ITutorialStart>();
        // The application takes over the container, and the fixture keeps only a plain pointer,
        // which is good until the engine goes.
        container = &services::Container::SetApplication(World(), std::move(made));
        container->Build();
    }
    // Loads a scene of these root objects under a canvas.
    void Load(const json& objects) {
        json scene = json::parse(R"({"objects": [{"name": "Canvas",
            "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [400, 800]}]}]})");
        // Everything passed in becomes a child of the canvas, which is why Find puts /Canvas/
        // before its names.
        scene["objects"][0]["children"] = objects;
        assets.Write("scenes/Tut.json", scene.dump());
        // A failed ASSERT leaves only this helper; the calling test goes on with whatever scene
        // there is.
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("Tut")) << engineInstance->Scenes().LastError();
    }
    // Starts the coordinator as the preloader does, and lets the parts register.
    void StartTutor() {
        // StartTutor is a routine and does nothing until the scheduler runs it, hence the frames
        // that follow.
        RoutineScheduler::Current()->Start(Brain().StartTutor(), this);
        Frames(3);
    }
    TutorBrain& Brain() { return container->Resolve<TutorBrain>(); }
    Object* Find(const std::string& name) { return World().Find("/Canvas/" + name); }
    // A missing object counts as not active, so a false result alone does not prove that the
    // object exists. A hidden parent makes it false as well.
    bool Active(const std::string& name) {
        Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    // Ends the current step as its animation would.
    void EndAnimation(const std::string& step) {
        Object* o = Find("Part_" + step);
        ASSERT_NE(o, nullptr) << step;
        // Calls the handler that the animation would call at its end, so no animation has to play.
        // The two frames after it let the next step begin.
        o->GetComponent<game::TutoPartShowAnimUntilEnd>()->EndAnimation();
        Frames(2);
    }

    services::Container* container = nullptr;
};

// A part ending with its animation, with its hint object; a skip button with a label.
json AnimPart(const std::string& step, bool active = true) {
    json part = json::parse(R"({"components": [{"type": "TutoPartShowAnimUntilEnd"}]})");
    part["name"] = "Part_" + step;
    part["active"] = active;
    // The name ties the part to its step; the part answers only when the coordinator reaches the
    // step of that name.
    part["components"][0]["myName"] = step;
    part["components"][0]["myObjects"] = json::array({"/Canvas/Hint_" + step});
    return part;
}
json Hint(const std::string& step) {
    // Hints start hidden, so a visible one was shown by its part.
    json hint = json::parse(R"({"active": false, "rect": {"sizeDelta": [100, 100]}})");
    hint["name"] = "Hint_" + step;
    return hint;
}
json SkipButton() {
    // The button calls the skip component on its own object, and the label is listed there so that
    // it is shown and hidden along with the button.
    return json::parse(R"({"name": "Skip", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "Image"},
            {"type": "Button", "onClick": [{"target": "$self", "component": "SkipTutorButton", "handler": "ClickButton"}]},
            {"type": "SkipTutorButton", "deactivateObjects": ["/Canvas/SkipLabel"]}]})");
}

// The two commands act on the skip button and go straight on to the next step. They have no part,
// hint or animation end, so the loops over the steps pass over them.
bool IsCommand(const std::string& step) {
    return step == TutorBrain::kHideSkipButton || step == TutorBrain::kUnHideSkipButton;
}

// Every step with a part of its own in the scene.
json AllParts(const std::string& leaveOut = {}) {
    json objects = json::array();
    objects.push_back(SkipButton());
    objects.push_back(json::parse(R"({"name": "SkipLabel", "active": false, "rect": {"sizeDelta": [100, 100]}})"));
    for (const auto& step : TutorBrain::Steps()) {
        if (IsCommand(step)) continue;
        objects.push_back(Hint(step));
        // The step left out still gets a part, but an inactive one, which does not register until
        // a test turns it on.
        objects.push_back(AnimPart(step, step != leaveOut));
    }
    return objects;
}

} // namespace

TEST_F(TutorialTest, RunsTheStepsInOrderThroughTheCommandsToTheStoredEnd) {
    Start();
    Load(AllParts());
    // The parts register as the scene loads, before the tutorial starts: 27 steps less the two
    // commands make 25.
    EXPECT_EQ(Brain().allTutorPart.size(), 25u);
    StartTutor();
    ASSERT_EQ(Brain().tutorSequence.size(), 27u);
    EXPECT_TRUE(Active("Skip"));
    // The label is inactive in the scene, so the start of the tutorial must have shown it.
    EXPECT_TRUE(Active("SkipLabel"));
    for (const auto& step : TutorBrain::Steps()) {
        if (IsCommand(step)) continue;
        SCOPED_TRACE(step);
        ASSERT_EQ(Brain().CurrentStep(), step);
        // Looks at every hint and not only the current one, so a hint left over from an earlier
        // step fails the test.
        for (const auto& other : TutorBrain::Steps())
            if (!IsCommand(other)) {
                EXPECT_EQ(Active("Hint_" + other), other == step) << other;
            }
        EXPECT_EQ(Active("Skip"), step != "PressRateBtnOk") << "the skip button is hidden only for the rating's OK";
        EXPECT_FALSE(Brain().tutorPause);
        // The end must not be stored early: a tutorial broken off at this step has to count as
        // unfinished on the next run.
        EXPECT_EQ(PlayerPrefs::GetInt("Tutor_Complete"), 0);
        EndAnimation(step);
    }
    // The steps have the indices 0 to 26, so 27 is one past the last and means the end.
    EXPECT_EQ(Brain().numberStep, 27);
    EXPECT_EQ(PlayerPrefs::GetInt("Tutor_Complete"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("TutorStep", -1), 0);
    EXPECT_FALSE(Active("Skip")) << "the end hides the skip buttons that unHideSkipButton showed";
    EXPECT_FALSE(Active("Hint_PressRateBtnOk"));

    // A later run: parts and skip buttons of a complete tutorial stay out of it.
    Load(AllParts());
    EXPECT_TRUE(Brain().allTutorPart.empty());
    EXPECT_FALSE(Active("Skip"));
    EXPECT_FALSE(Active("SkipLabel"));
}

TEST_F(TutorialTest, SkippingDuringStepTenEndsEverythingAndStoresTheEnd) {
    Start();
    Load(AllParts());
    StartTutor();
    // No command is among the first ten steps, so ten ends take the index from 0 to exactly 10.
    for (int i = 0; i < 10; ++i) EndAnimation(Brain().CurrentStep());
    ASSERT_EQ(Brain().CurrentStep(), "SlideGroups2");
    ASSERT_TRUE(Active("Hint_SlideGroups2"));

    // Press goes through the button's event, so the scene's binding to the skip component is
    // tested too.
    Find("Skip")->GetComponent<Button>()->Press();
    Frames(2);
    for (const auto& step : TutorBrain::Steps())
        if (!IsCommand(step)) {
            EXPECT_FALSE(Active("Hint_" + step)) << step;
        }
    EXPECT_FALSE(Active("Skip"));
    EXPECT_FALSE(Active("SkipLabel"));
    EXPECT_EQ(PlayerPrefs::GetInt("Tutor_Complete"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorStep", -1), 0);
    // Skipping leaves the same state as playing to the end: the index one past the last step, and
    // the completion stored.
    EXPECT_EQ(Brain().numberStep, 27);

    // A part's late end advances nothing once the tutorial is complete.
    Find("Part_SlideGroups2")->GetComponent<game::TutoPartShowAnimUntilEnd>()->EndAnimation();
    EXPECT_EQ(Brain().numberStep, 27);
}

TEST_F(TutorialTest, HideSkipButtonStartsTheRatingOkAtOnce) {
    // The stored step resumes: here the command before the rating's OK.
    Start({{"TutorStep", 24}});
    Load(AllParts());
    // Index 24 is the command that hides the skip button. It waits for no part, so the start alone
    // brings the tutorial to index 25, the rating's OK, with its hint shown.
    StartTutor();
    EXPECT_EQ(Brain().CurrentStep(), "PressRateBtnOk");
    EXPECT_TRUE(Active("Hint_PressRateBtnOk"));
    EXPECT_FALSE(Active("Skip"));
    EXPECT_FALSE(Brain().tutorPause);
}

TEST_F(TutorialTest, OneCoordinatorKeepsItsStep) {
    Start();
    Load(AllParts());
    StartTutor();
    EndAnimation("SlideDollsGirls");
    TutorBrain* first = TutorBrain::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TutorBrain::inst(), first);
    // The cast adjusts the pointer to the interface, so equal addresses prove that both ways of
    // asking give one object.
    EXPECT_EQ(static_cast<app::ITutorialStart*>(first), &container->Resolve<app::ITutorialStart>());
    EXPECT_EQ(TutorBrain::inst()->numberStep, 1);
}

TEST_F(TutorialTest, AStepWhosePartIsNotLoadedWaitsForIt) {
    Start();
    Load(AllParts("PressOK"));
    StartTutor();
    EndAnimation("SlideDollsGirls");
    EXPECT_EQ(Brain().CurrentStep(), "PressOK");
    // The index has already moved on to PressOK; the pause tells that the coordinator is waiting
    // there for the part to register.
    EXPECT_TRUE(Brain().tutorPause);
    // Five seconds without the part.
    Frames(300); // nothing times out
    EXPECT_EQ(Brain().CurrentStep(), "PressOK");
    for (const auto& step : TutorBrain::Steps())
        if (!IsCommand(step)) {
            EXPECT_FALSE(Active("Hint_" + step)) << step;
        }

    Find("Part_PressOK")->SetActive(true); // the part registers when it first becomes active
    Frames(2);
    EXPECT_FALSE(Brain().tutorPause);
    EXPECT_TRUE(Active("Hint_PressOK"));
}

TEST_F(TutorialTest, TheDecoyLiesOverTheRealButtonAndAPressDoesTheRealAction) {
    Start();
    // The real button inside a moved panel; the decoy elsewhere on the canvas, hidden until its step.
    const json objects = json::parse(R"([
        {"name": "Panel", "rect": {"anchoredPosition": [-50, 120], "sizeDelta": [300, 300]}, "children": [
            {"name": "Real", "rect": {"anchoredPosition": [40, -30], "sizeDelta": [80, 60]},
             "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Fake", "active": false, "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Hand", "rect": {"sizeDelta": [10, 10]},
         "components": [{"type": "Animator", "enabled": false, "parameters": [{"name": "SlideDollsGirls"}]}]},
        {"name": "Part", "components": [{"type": "TutoPartPressButton", "myName": "SlideDollsGirls",
            "myObjects": ["/Canvas/Fake"], "myAnimator": "/Canvas/Hand",
            "fakeButton": "/Canvas/Fake", "originalButton": "/Canvas/Panel/Real"}]}])");
    Load(objects);
    int realPresses = 0;
    // The subscription is kept in a variable so that the listener stays connected until the press
    // below.
    auto sub = Find("Panel/Real")->GetComponent<Button>()->onClick.AddListener([&] { ++realPresses; });
    StartTutor();
    ASSERT_TRUE(Active("Fake"));
    // Compared on the screen because the parents differ: the real button's [40, -30] counts from a
    // panel that is itself moved by [-50, 120], so copying its position to the decoy would miss.
    // The decoy also has to grow from 10 x 10 to 80 x 60.
    const RectF real = Find("Panel/Real")->GetComponent<RectTransform>()->ScreenRect();
    const RectF fake = Find("Fake")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(fake.x, real.x, 0.01f);
    EXPECT_NEAR(fake.y, real.y, 0.01f);
    EXPECT_NEAR(fake.w, real.w, 0.01f);
    EXPECT_NEAR(fake.h, real.h, 0.01f);
    auto* hand = Find("Hand")->GetComponent<Animator>();
    // The hand's animator is disabled in the scene. The step turns it on and sets the parameter
    // that bears the step's own name, which selects the animation to play.
    EXPECT_TRUE(hand->Enabled());
    EXPECT_TRUE(hand->GetBool("SlideDollsGirls"));

    // One press of the decoy must do two things: press the real button once and end the step.
    Find("Fake")->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_EQ(realPresses, 1);
    EXPECT_EQ(Brain().CurrentStep(), "PressOK");
    EXPECT_FALSE(Active("Fake"));
    EXPECT_FALSE(hand->Enabled());
}

TEST_F(TutorialTest, ADecoyOverARunTimeListItemPressesThatItem) {
    Start();
    const json objects = json::parse(R"([
        {"name": "Items", "rect": {"anchoredPosition": [0, -200], "sizeDelta": [300, 100]}, "children": [
            {"name": "Item0", "rect": {"anchoredPosition": [-100, 0], "sizeDelta": [90, 90]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Item1", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [90, 90]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Item2", "rect": {"anchoredPosition": [100, 0], "sizeDelta": [90, 90]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Fake", "active": false, "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Part", "components": [{"type": "TutoPartPressButtonOnScroll", "myName": "SlideDollsGirls",
            "myObjects": ["/Canvas/Fake"], "fakeButton": "/Canvas/Fake", "panellItems": "/Canvas/Items", "numberItem": 2}]}])");
    Load(objects);
    int pressed[3] = {0, 0, 0};
    std::vector<Subscription> subs;
    // Each listener keeps its own copy of i but shares the counters, so a press is counted for the
    // item it reached.
    for (int i = 0; i < 3; ++i)
        subs.push_back(
            Find("Items/Item" + std::to_string(i))->GetComponent<Button>()->onClick.AddListener([&pressed, i] {
                ++pressed[i];
            }));
    StartTutor();
    Frames(40); // waitTime 0.5 s
    // numberItem counts from 0, so 2 is the third child. The item is found by its place under the
    // panel, as for a list filled at run time, and not through a direct link as in the test above.
    const RectF item = Find("Items/Item2")->GetComponent<RectTransform>()->ScreenRect();
    const RectF fake = Find("Fake")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(fake.Center().x, item.Center().x, 0.01f);
    EXPECT_NEAR(fake.Center().y, item.Center().y, 0.01f);

    Find("Fake")->GetComponent<Button>()->Press();
    // A press passed to a neighbour as well would show up in this sum.
    EXPECT_EQ(pressed[0] + pressed[1], 0);
    EXPECT_EQ(pressed[2], 1);
    EXPECT_EQ(Brain().CurrentStep(), "PressOK");
}

TEST_F(TutorialTest, TheAutomaticScrollReachesItsTargetThenAdvances) {
    Start();
    // The content is 900 wide in a view of 300, which leaves 600 to scroll; the target of 0.5 lies
    // 300 units along.
    const json objects = json::parse(R"([
        {"name": "List", "rect": {"sizeDelta": [300, 100]}, "components": [{"type": "Image"},
            {"type": "ScrollRect", "content": "/Canvas/List/Content", "vertical": false, "movementType": 2}],
         "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [900, 0]}}]},
        {"name": "Part", "components": [{"type": "TutoPartScroll", "myName": "SlideDollsGirls", "myObjects": [],
            "scrollRect": "/Canvas/List", "ItemPosOnRect": 0.5, "horisontal": true}]}])");
    Load(objects);
    enginetest::LogCapture log;
    StartTutor();
    auto* list = Find("List")->GetComponent<ScrollRect>();
    Frames(60); // 0.2 of the list per second
    EXPECT_EQ(Brain().CurrentStep(), "SlideDollsGirls");
    // With the three frames of StartTutor, 63 frames at 0.2 per second come to 0.21, within the
    // tolerance.
    EXPECT_NEAR(list->HorizontalNormalizedPosition(), 0.2f, 0.02f);
    EXPECT_TRUE(log.HasInfo("Horiz pos = "));
    EXPECT_TRUE(log.HasInfo("need = 0.5"));
    Frames(120);
    EXPECT_EQ(Brain().CurrentStep(), "PressOK");
    // A frame moves the list by about 0.0033, so stopping on the first frame past the target
    // leaves it just above 0.5. Without a stop, 183 frames would have taken it to about 0.61.
    EXPECT_GT(list->HorizontalNormalizedPosition(), 0.5f);
    EXPECT_LT(list->HorizontalNormalizedPosition(), 0.52f);
}

TEST_F(TutorialTest, TheOneTimeWindowShowsOnTheSecondActivationAfterTheTutorial) {
    struct Case {
        const char* what;
        int complete;
        // Nothing closes the window between activations, so the values after the second say that
        // it stays open, not that it is shown anew.
        std::vector<bool> shownAfterEach; // activation 1, 2, ...
        int counter;
    };
    const Case cases[] = {
        {"tutorial running: never, nothing counted", 0, {false, false, false}, 0},
        {"tutorial complete: the second only, the counter stops at 2", 1, {false, true, true, true}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{"Tutor_Complete", c.complete}});
        Load(json::parse(R"([{"name": "Window", "active": false, "rect": {"sizeDelta": [10, 10]}},
            {"name": "Holder", "active": false,
             "components": [{"type": "TutoPartShowOneTimeInCount", "tutorWindow": "/Canvas/Window"}]}])"));
        // One round is one activation: the holder is turned on, the window is checked, and the
        // holder is turned off so that the next round can turn it on again.
        for (size_t i = 0; i < c.shownAfterEach.size(); ++i) {
            Find("Holder")->SetActive(true);
            EXPECT_EQ(Active("Window"), c.shownAfterEach[i]) << "activation " << i + 1;
            Find("Holder")->SetActive(false);
        }
        // The counter is stored under the name of the window object, here Window.
        EXPECT_EQ(PlayerPrefs::GetInt("Window", 0), c.counter);
        // Each row needs its own seeded store, so the engine goes before the next Start makes
        // another.
        engineInstance.reset();
    }
}

TEST_F(TutorialTest, TheOneHintTutorialShowsOnAFreshDeviceOnlyAndStoresItsEnd) {
    struct Case {
        const char* what;
        int complete, firstL;
        bool shown;
    };
    // The hint shows only when both stored flags are 0; either one alone is enough to keep it
    // away.
    const Case cases[] = {
        {"fresh device", 0, 0, true},
        {"tutorial done", 1, 0, false},
        {"dress-up screen made before", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{"Tutor_Complete", c.complete}, {"first_l", c.firstL}});
        Load(json::parse(R"([{"name": "Area", "active": false, "rect": {"sizeDelta": [10, 10]}},
            {"name": "Plane", "active": false, "rect": {"sizeDelta": [10, 10]}},
            {"name": "Simple", "components": [{"type": "Animator", "enabled": false},
                {"type": "SimpleTutor", "areaForClick": "/Canvas/Area", "blockingPlane": "/Canvas/Plane"}]}])"));
        EXPECT_EQ(Active("Area"), c.shown);
        EXPECT_EQ(Active("Plane"), c.shown);
        EXPECT_EQ(Find("Simple")->GetComponent<Animator>()->Enabled(), c.shown);
        if (c.shown) {
            // Calls the handler that the animation's last event would call, so the test need not
            // play the animation. It must hide the click area, stop the animator and store the
            // end.
            Find("Simple")->GetComponent<game::SimpleTutor>()->AnimEventEndOfTutor();
            EXPECT_FALSE(Active("Area"));
            EXPECT_FALSE(Find("Simple")->GetComponent<Animator>()->Enabled());
            EXPECT_EQ(PlayerPrefs::GetInt("Tutor_Complete"), 1);
        }
        engineInstance.reset();
    }
}
