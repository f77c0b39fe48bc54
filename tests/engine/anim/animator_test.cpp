/*
 * Exercises the animator through small scenes written as JSON, because states, clips, tracks and
 * events are authored in that form. Load puts the scene among the assets, starts the engine when
 * needed and returns the animator; Frames then advances time in fixed steps, and the tests compare
 * states, properties or fired events with values worked out from those steps. Events are observed
 * through a probe component that appends to a global list, which is cleared before each test. Many
 * tests are tables whose cases reload the same scene name, so a case starts from fresh objects.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace animtest {
// Global because the probes are created by the scene loader and by cloning, so a test has no
// chance to hand them a list of its own.
std::vector<std::string> g_hits;

// Records the animation events that reach it; Flip changes the animator's state from inside an event.
class AnimProbe : public Component {
    BV_COMPONENT(AnimProbe, Component)
public:
    // The object's name goes in front of the number, so a call that reaches a clone reads
    // "A(Clone):1" and can be told from the original's "A:1".
    void Hit(int id) { g_hits.push_back(GetObject()->Name() + ":" + std::to_string(id)); }
    // Notes itself first and then changes the parameter, so the state switch happens while the
    // animator is still working through the events of the current frame.
    void Flip() {
        g_hits.push_back("flip");
        GetObject()->GetComponent<Animator>()->SetBool("go", true);
    }
};
// These names are what the scene's "handler" strings refer to; Event below writes them into the
// JSON. Renaming one here means changing the tests that mention it.
BV_REFLECT(AnimProbe) {
    t.Handler("Hit", &AnimProbe::Hit);
    t.Handler("Flip", &AnimProbe::Flip);
}
} // namespace animtest

using animtest::g_hits;

namespace {

class AnimatorTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_hits.clear();
    }
    // Loads a scene of these objects (JSON array text) and returns the named object's animator.
    Animator* Load(const std::string& objects, const char* holder = "/A") {
        // Each call overwrites the same scene file, and the engine is started only by the first
        // one, after the asset exists. The result is null when the object is not found or has no
        // Animator, so callers that go on to use it should assert first.
        assets.Write("scenes/T.json", "{\"objects\": " + objects + "}");
        if (!engineInstance) StartEngine();
        EXPECT_TRUE(engineInstance->Scenes().LoadNow("T")) << engineInstance->Scenes().LastError();
        Object* o = World().Find(holder);
        return o ? o->GetComponent<Animator>() : nullptr;
    }
    // Builds the JSON for one event aimed at the animator's own object. A negative arg means that
    // no argument is written, as Flip needs; 0 is a real argument and is written.
    static std::string Event(float time, const std::string& handler, int arg = -1) {
        return "{\"time\": " + std::to_string(time) +
               ", \"handlers\": [{\"target\": \"$self\", \"component\": \"AnimProbe\", " + "\"handler\": \"" + handler +
               "\"" + (arg >= 0 ? ", \"arg\": " + std::to_string(arg) : "") + "}]}";
    }
};

// Idle is listed first, yet it wins only when no state with conditions fits, so it serves as the
// fallback. Among the others the order decides: with a and b both true, Both and OnlyA would fit,
// and Both is listed earlier. Hidden has no conditions either and is reached only through Play.
TEST_F(AnimatorTest, BoolParametersChooseTheFirstStateWhoseConditionsHold) {
    Animator* a = Load(R"([{"name": "A", "components": [{"type": "Animator",
        "parameters": [{"name": "c", "value": false}],
        "states": [
          {"name": "Idle", "clip": {"length": 1, "loop": true}},
          {"name": "Both", "conditions": [{"parameter": "a"}, {"parameter": "b"}], "clip": {"length": 1}},
          {"name": "OnlyA", "conditions": [{"parameter": "a"}], "clip": {"length": 1}},
          {"name": "OnlyB", "conditions": [{"parameter": "b"}, {"parameter": "a", "value": false}], "clip": {"length": 1}},
          {"name": "Hidden", "clip": {"length": 1}}]}]}])");
    ASSERT_NE(a, nullptr);
    std::vector<std::string> problems;
    ValidateComponent(*a, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(a->CurrentState(), "") << "chosen on the first update";
    Frames(1, 0.1f);
    EXPECT_EQ(a->CurrentState(), "Idle");

    struct Case {
        bool a, b;
        const char* state;
    };
    const Case cases[] = {{true, false, "OnlyA"}, {true, true, "Both"}, {false, true, "OnlyB"},
                          {false, false, "Idle"}, {true, true, "Both"}, {false, false, "Idle"}};
    for (const auto& c : cases) {
        a->SetBool("a", c.a);
        a->SetBool("b", c.b);
        // No frame runs between SetBool and this check, so the state has to be chosen again inside
        // the call. Waiting for the next update would fail here.
        EXPECT_EQ(a->CurrentState(), c.state) << "a=" << c.a << " b=" << c.b;
        EXPECT_EQ(a->GetBool("a"), c.a);
    }

    a->SetBool("a", true);
    Frames(2, 0.1f);
    EXPECT_NEAR(a->StateTime(), 0.2f, 1e-5);
    // No condition mentions c, so changing it leads to the same state as before. The clip time
    // must stay at the 0.2 reached by two frames of 0.1.
    a->SetBool("c", true);
    EXPECT_EQ(a->CurrentState(), "OnlyA");
    EXPECT_NEAR(a->StateTime(), 0.2f, 1e-5) << "a change that keeps the state does not restart it";

    a->Play("Hidden");
    EXPECT_EQ(a->CurrentState(), "Hidden");
    EXPECT_EQ(a->StateTime(), 0.f);
    Frames(3, 0.1f);
    EXPECT_EQ(a->CurrentState(), "Hidden") << "a played state holds until a parameter changes";
    // The a set earlier is still true, so once b changes the conditions are looked at again and
    // Both replaces the played state.
    a->SetBool("b", true);
    EXPECT_EQ(a->CurrentState(), "Both");

    enginetest::LogCapture log;
    // Unknown names are reported and otherwise ignored. The parameters a and b are known although
    // only c is declared, because conditions mention them; zzz appears in neither place.
    a->Play("Nowhere");
    a->SetBool("zzz", true);
    EXPECT_EQ(a->CurrentState(), "Both");
    EXPECT_TRUE(log.HasError("has no state 'Nowhere'"));
    EXPECT_TRUE(log.HasError("has no parameter 'zzz'"));

    // Parameters set while inactive decide the state when it runs again.
    a->GetObject()->SetActive(false);
    a->SetBool("b", false);
    a->GetObject()->SetActive(true);
    // Enabling does not choose a state by itself: the name stays empty until the next update. That
    // update picks OnlyA, since a is still true and b was cleared, and already advances the clip
    // by its 0.1.
    EXPECT_EQ(a->CurrentState(), "");
    Frames(1, 0.1f);
    EXPECT_EQ(a->CurrentState(), "OnlyA");
    EXPECT_NEAR(a->StateTime(), 0.1f, 1e-5) << "enabling again restarts the clip";
}

// Each case animates the child T with a single track in a clip of length 1 and reads the property
// back after some quarter-second frames. For the linear case, one frame gives 0.25 of the way from
// 0 to 90, which is 22.5.
TEST_F(AnimatorTest, TracksSetTheirPropertyAtTheClipTime) {
    using Read = std::function<std::vector<float>(Object&)>;
    struct Case {
        const char* name;
        const char* targetComponents;
        const char* property;
        const char* interpolation;
        const char* keys;
        int frames; // of 0.25 s
        Read read;
        std::vector<float> expect;
    };
    // Wraps the single number in a vector so that scalar, vector and colour properties share one
    // comparison loop.
    const Read rotation = [](Object& o) { return std::vector<float>{o.localRotation}; };
    const Case cases[] = {
        {"linear", "[]", "localRotation", "linear", "[[0, 0], [1, 90]]", 1, rotation, {22.5f}},
        {"constant", "[]", "localRotation", "constant", "[[0, 0], [1, 90]]", 3, rotation, {0}},
        {"after the last key", "[]", "localRotation", "linear", "[[0, 0], [0.5, 90]]", 3, rotation, {90}},
        {"before the first key", "[]", "localRotation", "linear", "[[0.5, 10], [1, 20]]", 1, rotation, {10}},
        {"keys out of order", "[]", "localRotation", "linear", "[[1, 90], [0, 0]]", 2, rotation, {45}},
        {"position keeps z",
         "[]",
         "localPosition",
         "linear",
         "[[0, [0, 0]], [1, [4, 8]]]",
         2,
         [](Object& o) {
             // Keys with two values set x and y only. Halfway through, these are 2 and 4, and z
             // keeps the 5 that the scene gives T.
             return std::vector<float>{o.localPosition.x, o.localPosition.y, o.localPosition.z};
         },
         {2, 4, 5}},
        {"scale",
         "[]",
         "localScale",
         "linear",
         "[[0, [1, 1, 1]], [1, [3, 3, 3]]]",
         2,
         [](Object& o) {
             return std::vector<float>{o.localScale.x, o.localScale.y, o.localScale.z};
         },
         {2, 2, 2}},
        {"image colour",
         R"([{"type": "Image"}])",
         "color",
         "linear",
         R"([[0, "#000000"], [1, "#FFFFFF"]])",
         2,
         [](Object& o) {
             auto c = o.GetComponent<Image>()->color;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.5f, 0.5f, 0.5f, 1}},
        {"sprite colour keeps alpha",
         R"([{"type": "SpriteRenderer", "color": [1, 1, 1, 0.5]}])",
         "color",
         "linear",
         "[[0, [1, 0, 0]], [1, [0, 0, 1]]]",
         2,
         [](Object& o) {
             // Three-value colour keys leave the alpha alone. Halfway from red to blue gives 0.5,
             // 0, 0.5, next to the 0.5 alpha written in the scene.
             auto c = o.GetComponent<SpriteRenderer>()->color;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.5f, 0, 0.5f, 0.5f}},
        {"alpha prefers the canvas group",
         R"([{"type": "Image"}, {"type": "CanvasGroup"}])",
         "alpha",
         "linear",
         "[[0, 1], [1, 0]]",
         1,
         [](Object& o) {
             // Reads both candidates: the group must have moved to 0.75, and the image's own alpha
             // must still be 1. Changing both would fade the image twice.
             return std::vector<float>{o.GetComponent<CanvasGroup>()->alpha, o.GetComponent<Image>()->color.a};
         },
         {0.75f, 1}},
        {"alpha of a sprite",
         R"([{"type": "SpriteRenderer"}])",
         "alpha",
         "linear",
         "[[0, 1], [1, 0]]",
         1,
         [](Object& o) { return std::vector<float>{o.GetComponent<SpriteRenderer>()->color.a}; },
         {0.75f}},
        {"fill amount",
         R"([{"type": "Image"}])",
         "fillAmount",
         "linear",
         "[[0, 0], [1, 1]]",
         3,
         [](Object& o) { return std::vector<float>{o.GetComponent<Image>()->fillAmount}; },
         {0.75f}},
        {"anchored position",
         R"([{"type": "RectTransform"}])",
         "anchoredPosition",
         "linear",
         "[[0, [0, 0]], [1, [100, -50]]]",
         2,
         [](Object& o) {
             auto p = o.GetComponent<RectTransform>()->anchoredPosition;
             return std::vector<float>{p.x, p.y};
         },
         {50, -25}},
        {"active before its key",
         "[]",
         "active",
         "linear",
         "[[0, false], [0.5, true]]",
         1,
         [](Object& o) { return std::vector<float>{o.ActiveSelf() ? 1.f : 0.f}; },
         {0}},
        {"active at its key",
         "[]",
         "active",
         "linear",
         "[[0, false], [0.5, true]]",
         2,
         [](Object& o) { return std::vector<float>{o.ActiveSelf() ? 1.f : 0.f}; },
         {1}},
    };
    for (const auto& c : cases) {
        // The animator sits on the parent, so it goes on running while a track switches T off.
        // Only the property, interpolation, keys and components differ between cases.
        const std::string scene =
            std::string(R"([{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S",
            "clip": {"length": 1, "tracks": [{"path": "T", "property": ")") +
            c.property + R"(", "interpolation": ")" + c.interpolation + R"(", "keys": )" + c.keys + R"(}]}}]}],
            "children": [{"name": "T", "position": [0, 0, 5], "components": )" +
            c.targetComponents + "}]}]";
        Animator* a = Load(scene);
        ASSERT_NE(a, nullptr) << c.name;
        Frames(c.frames, 0.25f);
        Object* target = World().Find("/A/T");
        ASSERT_NE(target, nullptr) << c.name;
        const auto got = c.read(*target);
        ASSERT_EQ(got.size(), c.expect.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expect[i], 1e-4) << c.name << " [" << i << "]";
    }
}

TEST_F(AnimatorTest, LoopingWrapsAndAClipThatEndsHoldsItsLastPose) {
    Load(R"([
        {"name": "Loop", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"length": 1, "loop": true,
            "tracks": [{"property": "localRotation", "keys": [[0, 0], [1, 100]]}]}}]}]},
        {"name": "Once", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"length": 1,
            "tracks": [{"property": "localRotation", "keys": [[0, 0], [1, 100]]}]}}]}]}])");
    Object* loop = World().Find("/Loop");
    Object* once = World().Find("/Once");
    // Five frames make 1.25 seconds. The looping clip wraps to 0.25 and shows 25 degrees, while
    // the other one stays at its end with 100. The tracks name no path, so they move the
    // animator's own object.
    Frames(5, 0.25f);
    EXPECT_NEAR(loop->localRotation, 25, 1e-3);
    EXPECT_FALSE(loop->GetComponent<Animator>()->IsFinished());
    EXPECT_NEAR(once->localRotation, 100, 1e-3);
    EXPECT_TRUE(once->GetComponent<Animator>()->IsFinished());
    Frames(2, 0.25f);
    EXPECT_NEAR(loop->localRotation, 75, 1e-3);
    EXPECT_NEAR(once->localRotation, 100, 1e-3);
}

// Each event's number is ten times its time, so 5 fires at 0.5. When a loop wraps, the end of one
// pass and the start of the next both fire, which is why eight quarter-second frames give seven
// hits, the last being the 0 of a third pass.
TEST_F(AnimatorTest, EventsFireOncePerPassInTimeOrder) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<float> frames;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"each loop, the start of a pass when it begins",
         true,
         std::vector<float>(8, 0.25f),
         {"A:0", "A:5", "A:10", "A:0", "A:5", "A:10", "A:0"}},
        {"a frame that skips over them", false, {0.7f, 0.7f, 0.7f}, {"A:0", "A:5", "A:10"}},
        {"a frame that jumps three loops",
         true,
         {3.f},
         {"A:0", "A:5", "A:10", "A:0", "A:5", "A:10", "A:0", "A:5", "A:10", "A:0"}},
        {"a clip that ended fires no more", false, {0.5f, 0.5f, 0.5f, 0.5f}, {"A:0", "A:5", "A:10"}},
    };
    for (const auto& c : cases) {
        // The events are written in the order 10, 5, 0 on purpose. The expected lists run by time,
        // so firing them in file order would fail.
        Load(R"([{"name": "A", "components": [{"type": "AnimProbe"}, {"type": "Animator", "states": [{"name": "S",
             "clip": {"length": 1, "loop": )" +
             std::string(c.loop ? "true" : "false") + R"(, "events": [)" + Event(1, "Hit", 10) + ", " +
             Event(0.5f, "Hit", 5) + ", " + Event(0, "Hit", 0) + "]}}]}]}]");
        // The cases share the global list, so the hits of the previous case must go before this
        // one's frames are run.
        g_hits.clear();
        for (float dt : c.frames) Frames(1, dt);
        EXPECT_EQ(g_hits, c.hits) << c.name;
    }
}

TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsThePass) {
    Animator* a = Load(R"([{"name": "A", "components": [{"type": "AnimProbe"}, {"type": "Animator", "states": [
        {"name": "S", "clip": {"length": 1, "events": [)" +
                       Event(0.2f, "Hit", 2) + ", " + Event(0.3f, "Flip") + ", " + Event(0.4f, "Hit", 4) + R"(]}},
        {"name": "Go", "conditions": [{"parameter": "go"}], "clip": {"length": 1}}]}]}])");
    // One frame crosses all three event times. The hit at 0.2 and the flip at 0.3 happen, the hit
    // at 0.4 is dropped, and the new state starts at 0 instead of inheriting the rest of the
    // frame.
    Frames(1, 0.5f);
    EXPECT_EQ(g_hits, (std::vector<std::string>{"A:2", "flip"}));
    EXPECT_EQ(a->CurrentState(), "Go");
    EXPECT_EQ(a->StateTime(), 0.f);
}

TEST_F(AnimatorTest, ACloneCallsItsOwnHandlers) {
    Load(R"([{"name": "A", "components": [{"type": "AnimProbe"}, {"type": "Animator", "states": [{"name": "S",
        "clip": {"length": 1, "events": [)" +
         Event(0.5f, "Hit", 1) + "]}}]}]}]");
    // The copy is made before the first frame, so both animators reach the event at 0.5 in the
    // same step. The "$self" target must then mean the clone in the clone's case.
    Instantiate(*World().Find("/A"));
    Frames(1, 0.6f);
    // The order in which the two objects update is not part of the test. After sorting, the clone
    // comes first because "(" sorts before ":".
    std::sort(g_hits.begin(), g_hits.end());
    EXPECT_EQ(g_hits, (std::vector<std::string>{"A(Clone):1", "A:1"}));
}

TEST_F(AnimatorTest, SpeedAndUnscaledTime) {
    Load(R"([
        {"name": "Scaled", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"length": 9}}]}]},
        {"name": "Fast", "components": [{"type": "Animator", "speed": 2, "states": [{"name": "S", "clip": {"length": 9}}]}]},
        {"name": "Real", "components": [{"type": "Animator", "useUnscaledTime": true,
                                         "states": [{"name": "S", "clip": {"length": 9}}]}]}])");
    auto time = [&](const char* path) { return World().Find(path)->GetComponent<Animator>()->StateTime(); };
    Time::SetTimeScale(0.5f);
    // Half a second of real time at half speed makes 0.25 for the plain animator. A speed of 2
    // doubles that to 0.5, and the unscaled one sees the full 0.5. The clips last 9 seconds, so
    // none of them ends.
    Frames(2, 0.25f);
    EXPECT_NEAR(time("/Scaled"), 0.25f, 1e-5);
    EXPECT_NEAR(time("/Fast"), 0.5f, 1e-5);
    EXPECT_NEAR(time("/Real"), 0.5f, 1e-5);
    Time::SetTimeScale(0);
    Frames(2, 0.25f);
    EXPECT_NEAR(time("/Scaled"), 0.25f, 1e-5) << "a paused game stops game-time animation";
    EXPECT_NEAR(time("/Real"), 1.f, 1e-5);
    // The scale belongs to Time and not to this scene, so it is put back instead of being left at
    // 0.
    Time::SetTimeScale(1);
}

// Two different failures: a path with no object, and an object without the component that its
// property needs. The tracks are applied again in later frames, so reporting without a memory
// would add errors with each one.
TEST_F(AnimatorTest, MissingTargetsAreReportedOnce) {
    Animator* a =
        Load(R"([{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"length": 1,
        "tracks": [{"path": "Gone", "property": "localRotation", "keys": [[0, 0], [1, 1]]},
                   {"path": "Plain", "property": "fillAmount", "keys": [[0, 0], [1, 1]]}]}}]}],
        "children": [{"name": "Plain"}]}])");
    enginetest::LogCapture log;
    Frames(3, 0.1f);
    EXPECT_TRUE(log.HasError("animates 'Gone', which is not below it"));
    EXPECT_TRUE(log.HasError("'/A/Plain' has no Image for the property 'fillAmount'"));
    EXPECT_EQ(log.errors.size(), 2u);
    // Restarting the state and switching the object off and on must not clear that memory, so the
    // count stays at two.
    a->Play("S");
    a->GetObject()->SetActive(false);
    a->GetObject()->SetActive(true);
    Frames(3, 0.1f);
    EXPECT_EQ(log.errors.size(), 2u) << "each problem is told once";
}

// A mistake in a clip must stop the scene from loading instead of showing up during play. Each
// case has a single broken track, and the message must give both the reason and the place.
TEST_F(AnimatorTest, BrokenClipsAreLoadErrors) {
    struct Case {
        const char* name;
        const char* track;
        const char* expect;
    };
    const Case cases[] = {
        {"unknown property", R"({"property": "wobble", "keys": [[0, 1]]})", "unknown animated property 'wobble'"},
        {"value of the wrong kind", R"({"property": "anchoredPosition", "keys": [[0, 1]]})", "must be [x, y]"},
        {"mixed value sizes", R"({"property": "localPosition", "keys": [[0, [1, 2]], [1, [1, 2, 3]]]})",
         "same number of values"},
        {"bad interpolation", R"({"property": "alpha", "interpolation": "cubic", "keys": [[0, 1]]})",
         "\"linear\" or \"constant\""},
        {"no keys", R"({"property": "alpha", "keys": []})", "a track needs keys"},
        {"malformed key", R"({"property": "alpha", "keys": [[0]]})", "expected a key [time, value]"},
        {"negative key time", R"({"property": "alpha", "keys": [[-1, 0]]})", "0 or more"},
        {"bad colour", R"({"property": "color", "keys": [[0, "red"]]})", "expected a colour"},
    };
    for (const auto& c : cases) {
        assets.Write("scenes/Bad.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator",
            "states": [{"name": "S", "clip": {"tracks": [)") +
                                            c.track + "]}}]}]}]}");
        if (!engineInstance) StartEngine();
        enginetest::LogCapture log;
        EXPECT_FALSE(engineInstance->Scenes().LoadNow("Bad")) << c.name;
        const std::string& err = engineInstance->Scenes().LastError();
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
        // The position in the JSON is checked as well as the wording, so that an author can find
        // the faulty track in a large scene.
        EXPECT_NE(err.find("/components/0/states/0/clip/tracks/0"), std::string::npos) << c.name << ": " << err;
    }
}

TEST_F(AnimatorTest, TheRegistryTakesNewPropertiesInALine) {
    // Registered before the scene is loaded, since an unknown property name is a load error. The
    // function returns a pointer to the field to write, and two quarter-second frames bring x
    // halfway from 0 to 8.
    AnimationProperties::Register<float>("positionX", "Object", [](Object& o) { return &o.localPosition.x; });
    Load(R"([{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"length": 1,
        "tracks": [{"property": "positionX", "keys": [[0, 0], [1, 8]]}]}}]}]}])");
    Frames(2, 0.25f);
    EXPECT_NEAR(World().Find("/A")->localPosition.x, 4, 1e-4);
}

} // namespace
