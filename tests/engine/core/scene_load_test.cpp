/*
 * Tests scene loading from JSON files to live objects, both at once and in the background. Each
 * test writes its scenes, templates or sprites into the fixture's assets, starts the engine, loads
 * by name and looks up objects by path. The background tests hold a load with allowSceneActivation
 * and run frames until it rests at progress 0.9; then they release it and run one more frame, in
 * which the scene must wake. Counter supplies references, an event and handlers, so that binding
 * can be seen in its members.
 */
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace scenetest {

// The three handlers cover the kinds of argument an event entry can carry here: none, text and a
// reference to an object. Each leaves a trace in a public member, which a test reads after
// invoking the event.
class Counter : public Component {
    BV_COMPONENT(Counter, Component)
public:
    Ref<Object> buddy;
    Ref<Counter> other;
    Event onDone;
    int presses = 0;
    std::string lastText;
    Object* lastObject = nullptr;
    void Press() { ++presses; }
    void Say(const std::string& s) { lastText = s; }
    void Point(Object* o) { lastObject = o; }
};
BV_REFLECT(Counter) {
    // Both references may be null, so that scenes can use a bare Counter without setting them.
    t.Field("buddy", &Counter::buddy, CanBeNull);
    t.Field("other", &Counter::other, CanBeNull);
    t.Field("onDone", &Counter::onDone);
    t.Handler("Press", &Counter::Press);
    t.Handler("Say", &Counter::Say);
    t.Handler("Point", &Counter::Point);
}

} // namespace scenetest

using scenetest::Counter;

class SceneLoad : public enginetest::EngineTest {};

TEST_F(SceneLoad, BuildsObjectsResolvesReferencesAndBindsHandlers) {
    // "Part" has no leading slash: it is looked up from the object that holds the component, so
    // each instance finds its own child whatever name the scene gives it.
    assets.Write("templates/widget.json", R"({"name": "Widget", "components": [{"type": "Counter", "buddy": "Part"}],
        "children": [{"name": "Part"}]})");
    assets.Write("scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "Hub", "tag": "Hub", "position": [1, 2], "components": [
            {"type": "Counter", "buddy": "/Side/Leaf", "other": "/Side",
             "onDone": [{"target": "/Side", "component": "Counter", "handler": "Press"},
                        {"target": "$self", "component": "Counter", "handler": "Say", "arg": "hi"},
                        {"target": "$self", "component": "Counter", "handler": "Point", "arg": {"ref": "/Side/Leaf"}}]}]},
        {"name": "Side", "active": false, "components": [{"type": "Counter"}], "children": [{"name": "Leaf"}]},
        {"template": "widget", "name": "W1", "position": [5, 0]}
    ]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Main")) << engineInstance->Scenes().LastError();
    Object* hub = World().Find("/Hub");
    Object* side = World().Find("/Side");
    ASSERT_TRUE(hub && side);
    // Side is inactive, yet the checks below find it by path, find its child, and reach its
    // component through references.
    EXPECT_FALSE(side->ActiveSelf());
    EXPECT_EQ(hub->Tag(), "Hub");
    // The scene gives two numbers, and the third coordinate stays 0.
    EXPECT_EQ(hub->Position(), (Vec3{1, 2, 0}));
    auto* c = hub->GetComponent<Counter>();
    EXPECT_EQ(c->buddy.Get(), World().Find("/Side/Leaf"));
    // The path names an object while the field wants a component, so the reference resolves to the
    // Counter on that object.
    EXPECT_EQ(c->other.Get(), side->GetComponent<Counter>());
    // Runs the three entries of onDone: one on Side, although it is inactive, and two on Hub
    // itself through $self.
    c->onDone.Invoke();
    EXPECT_EQ(side->GetComponent<Counter>()->presses, 1);
    EXPECT_EQ(c->lastText, "hi");
    EXPECT_EQ(c->lastObject, World().Find("/Side/Leaf"));
    Object* w = World().Find("/W1");
    ASSERT_NE(w, nullptr) << "a template instance takes the name given in the scene";
    // The instance was renamed from Widget to W1, and its inner reference still leads to the Part
    // beneath it.
    EXPECT_EQ(w->GetComponent<Counter>()->buddy.Get(), World().Find("/W1/Part"));
}

TEST_F(SceneLoad, EveryBrokenFileFailsWithOneErrorNamingFileAndPlace) {
    struct Case {
        const char* name;
        const char* json;
        const char* expect;
    };
    const Case cases[] = {
        {"syntax", "{\"name\": \"S\",\n \"objects\": [ {\"name\": } ]}", "scenes/Broken.json: line 2"},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "NoSuch"}]}]})",
         "scenes/Broken.json: /objects/0/components/0: unknown component type 'NoSuch'"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "colour": 1}]}]})",
         "/objects/0/components/0/colour: Counter has no field 'colour'"},
        {"unresolved reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Counter", "buddy": "/Nobody"}]}]})",
         "/objects/0/components/0/buddy: reference '/Nobody' does not resolve"},
        {"unknown handler", R"({"objects": [{"name": "A", "components": [{"type": "Counter",
            "onDone": [{"target": "$self", "component": "Counter", "handler": "Fly"}]}]}]})",
         "/objects/0/components/0/onDone/0: Counter has no handler 'Fly'"},
        {"missing template", R"({"objects": [{"template": "ghost"}]})", "/objects/0/template: template 'ghost'"},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 3}]})", "/objects/0/colour: unknown object key"},
        {"missing sprite", R"({"objects": [{"name": "A", "components": [{"type": "Counter"}], "children": [
            {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "nowhere/x"}]}]}]})",
         "/objects/0/children/0/components/0/sprite: missing sprite 'nowhere/x'"},
        // What the JSON library itself refuses is the same kind of error, with the place.
        {"number beyond the reader", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})",
         "scenes/Broken.json: line 1, column 45: not valid JSON (number overflow parsing '1e999')"},
        {"template fields of the wrong kind", R"({"objects": [{"template": "boxed", "fields": {"Counter": 5}}]})",
         "scenes/Broken.json: /objects/0/fields/Counter: expected {field: value}"},
        {"template components merged into an object",
         R"({"objects": [{"template": "odd", "components": [{"type": "Counter"}]}]})",
         "scenes/Broken.json: /objects/0/components: template 'odd' has components that are not an array"},
        {"a number too large for the field", R"({"objects": [{"name": "A", "layer": 3000000000000000000000}]})",
         "/objects/0/layer: number out of the range"},
    };
    // Both templates are valid JSON. The first is fine and is spoiled only by the "fields" of the
    // scene; the second holds its components as an object where an array is needed, which shows
    // when the scene adds one of its own.
    assets.Write("templates/boxed.json", R"({"name": "Box", "components": [{"type": "Counter"}]})");
    assets.Write("templates/odd.json", R"({"name": "Odd", "components": {"type": "Counter"}})");
    for (const auto& c : cases) {
        // The same scene name is written anew for each case and loaded by the same engine, so a
        // failed load must not keep the next one from reading the new text.
        assets.Write("scenes/Broken.json", c.json);
        if (!engineInstance) StartEngine();
        // A capture for each case, so that an error logged by an earlier case cannot satisfy the
        // check below.
        enginetest::LogCapture log;
        EXPECT_FALSE(engineInstance->Scenes().LoadNow("Broken")) << c.name;
        const std::string& err = engineInstance->Scenes().LastError();
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(log.HasError("Scene load failed")) << c.name;
    }
}

// A held load builds its objects while held; the frame that activates it only wakes them.
TEST_F(SceneLoad, AHeldBackgroundLoadIsBuiltAheadAndItsErrorsShownAtActivation) {
    struct Case {
        const char* name;
        const char* scene;
        // Whether the scene becomes active once it is released; the checks at the end compare
        // against it.
        bool loads;
    };
    const Case cases[] = {
        {"a scene naming a missing template", R"({"objects": [{"template": "nowhere"}]})", false},
        {"a scene", R"({"objects": [{"template": "part"}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write("templates/part.json", R"({"name": "Early"})");
        assets.Write("scenes/Held.json", c.scene);
        engineInstance.reset(); // a fresh engine each time: a failed load leaves the scene there
        StartEngine();
        // Makes the load read the template from the file just written, not from something kept
        // earlier.
        engineInstance->GetResources().ClearCaches();
        enginetest::LogCapture log;
        auto op = SceneManager::LoadSceneAsync("Held");
        // Set before the first frame runs, so that the load cannot activate even if its work is
        // finished at once.
        op->allowSceneActivation = false;
        // The load needs both frames and time for its background work, hence the short sleep. The
        // limit of 200 rounds keeps a stuck load from hanging the test; the check after the loop
        // then fails.
        for (int i = 0; i < 200 && op->Progress() < 0.9f; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FLOAT_EQ(op->Progress(), 0.9f);
        // Already built: a template changed now is not what the scene shows.
        assets.Write("templates/part.json", R"({"name": "Late"})");
        // With the cache emptied, a build that began only at activation would read the new text
        // and create /Late, which the last checks would reveal.
        engineInstance->GetResources().ClearCaches();
        // The scene with the missing template is silent as well while it is held: its error
        // belongs to the frame that activates it.
        EXPECT_FALSE(log.HasError("Scene load failed"));
        EXPECT_NE(SceneManager::ActiveSceneName(), "Held");
        op->allowSceneActivation = true;
        Frames(1);
        EXPECT_TRUE(op->IsDone());
        // One line serves both cases: the scene is active exactly when it was expected to load.
        EXPECT_EQ(SceneManager::ActiveSceneName() == "Held", c.loads);
        EXPECT_EQ(World().Find("/Early") != nullptr, c.loads);
        EXPECT_EQ(World().Find("/Late"), nullptr);
        EXPECT_EQ(log.HasError("Scene load failed"), !c.loads);
    }
}

// What a held scene's objects will need is made behind the loader: the built scene is announced
// once, at a frame after the one that built it and before it wakes; a load that wakes as soon as it
// is built is not announced.
TEST_F(SceneLoad, AHeldSceneIsAnnouncedOnceAFrameAfterItIsBuilt) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        assets.Write("scenes/Next.json", R"({"name": "Next", "objects": [{"name": "Arrived"}]})");
        engineInstance.reset();
        StartEngine();
        std::vector<std::string> built;
        bool builtBeforeAnnounced = true;
        auto op = SceneManager::LoadSceneAsync("Next");
        op->allowSceneActivation = !held;
        // The subscription is made before any frame runs, so the announcement cannot be missed. It
        // is kept in a local, and the variables that the callback captures by reference are
        // declared before it and so outlive it.
        Subscription s = engineInstance->Scenes().OnSceneBuilt().Subscribe([&](const std::string& name) {
            built.push_back(name);
            // Evaluated at the moment of the announcement: the load must rest at 0.9 or more, and
            // its object must not yet be in the world.
            builtBeforeAnnounced = op->Progress() >= 0.9f && World().Find("/Arrived") == nullptr;
        });
        float progressBefore = 0;
        // A held load leaves the loop by its announcement, the other one by being done.
        for (int i = 0; i < 200 && built.empty() && !op->IsDone(); ++i) {
            // Read before the frame runs, so after the loop it holds the progress from just before
            // the announcing frame. A value of 0.9 there proves that the scene was built in an
            // earlier frame.
            progressBefore = op->Progress();
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (held) {
            ASSERT_EQ(built, std::vector<std::string>{"Next"});
            EXPECT_TRUE(builtBeforeAnnounced);
            EXPECT_FLOAT_EQ(progressBefore, 0.9f); // built at an earlier frame
            // Further frames in the held state must not announce the scene again.
            Frames(3);
            EXPECT_EQ(built.size(), 1u);
            op->allowSceneActivation = true;
            Frames(1);
        }
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(built.size(), held ? 1u : 0u);
        EXPECT_NE(World().Find("/Arrived"), nullptr);
    }
}

TEST_F(SceneLoad, BackgroundLoadWaitsForActivation) {
    assets.Write("scenes/Next.json", R"({"name": "Next", "objects": [{"name": "Arrived"}]})");
    StartEngine();
    auto op = SceneManager::LoadSceneAsync("Next");
    op->allowSceneActivation = false;
    // A fixed number of frames with pauses, not a loop that ends at 0.9: the load has to stay put
    // long after it is ready.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_EQ(World().Find("/Arrived"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(World().Find("/Arrived"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
}

// A built scene decodes ahead the pictures it shows, not those of inactive objects (the other lists
// and cities of a screen): all of those at once would not fit a phone's memory.
TEST_F(SceneLoad, OnlyThePicturesOfActiveObjectsAreDecodedAhead) {
    // Each sprite has a picture file of its own, so what is found for one page cannot come from
    // another sprite.
    for (const char* file : {"shown", "hidden", "nested"}) assets.Write(std::string("sprites/") + file + ".png", "png");
    assets.Write("sprites/sprites.json", R"({"sprites": {
        "kit/shown": {"file": "sprites/shown.png", "rect": [0, 0, 1, 1], "pivot": [0, 0]},
        "kit/hidden": {"file": "sprites/hidden.png", "rect": [0, 0, 1, 1], "pivot": [0, 0]},
        "kit/nested": {"file": "sprites/nested.png", "rect": [0, 0, 1, 1], "pivot": [0, 0]}}})");
    // Two ways of being hidden: Hidden is inactive itself, while Item is not marked inactive but
    // sits under the inactive List. Looking only at the object's own flag would decode the picture
    // of Item too.
    assets.Write("scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "Shown", "components": [{"type": "SpriteRenderer", "sprite": "kit/shown"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "kit/hidden"}]},
        {"name": "List", "active": false, "children": [
            {"name": "Item", "components": [{"type": "SpriteRenderer", "sprite": "kit/nested"}]}]}
    ]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Main")) << engineInstance->Scenes().LastError();
    Resources& r = engineInstance->GetResources();
    // A page given back unused had something decoded ahead (or on its way).
    auto decodedAhead = [&](const char* name) {
        auto sprite = r.LoadSprite(name);
        if (!sprite || !sprite->page) return false;
        for (int i = 0; i < 200; ++i) { // once the worker is done
            // The time handed in lies 100 beyond the present, so a page that was in use just now
            // can already count as idle. Decoding runs on a worker, so a refusal may only mean
            // that it is not finished; the loop asks again for about a second (200 times 5 ms)
            // before it answers no.
            if (sprite->page->ReleaseTextureIfIdle(Time::UnscaledTime() + 100)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    EXPECT_TRUE(decodedAhead("kit/shown"));
    EXPECT_FALSE(decodedAhead("kit/hidden"));
    EXPECT_FALSE(decodedAhead("kit/nested")) << "under an inactive parent";
}
