/*
 * Checks when the engine calls a component's lifecycle methods, by letting a small component write
 * each call into a list. Tracer appends "id:method" to the vector behind a global pointer, and the
 * Lifecycle fixture owns that vector and sets the pointer before each test. A test then loads or
 * changes objects, runs frames and compares the whole list, so a missing, extra or misplaced call
 * fails it.
 */
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace lifetest {
// Components are created by the engine from scene data and cannot be handed the fixture's vector,
// so they reach it through this global. It is null outside a running test, and Log then records
// nothing.
std::vector<std::string>* g_trace = nullptr;
class Tracer : public Component {
    BV_COMPONENT(Tracer, Component)
public:
    std::string id = "t";
    void Log(const char* what) {
        if (g_trace) g_trace->push_back(id + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};
BV_REFLECT(Tracer) { t.Field("id", &Tracer::id); }
} // namespace lifetest

using lifetest::Tracer;

class Lifecycle : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lifetest::g_trace = &trace;
    }
    void TearDown() override {
        // The base goes first, while the pointer still leads to a live vector, in case its
        // clean-up triggers callbacks. The pointer is cleared before the fixture and its vector
        // are destroyed.
        EngineTest::TearDown();
        lifetest::g_trace = nullptr;
    }
    std::vector<std::string> trace;
};

TEST_F(Lifecycle, RunsInOrderAndOnlyForActiveLiveObjects) {
    assets.Write("scenes/L.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer", "id": "a"}]},
        {"name": "B", "active": false, "components": [{"type": "Tracer", "id": "b"}]}]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("L"));
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"})) << "inactive B is not set up";
    // Cleared after each check, so the next comparison sees only what one step caused.
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Start", "a:Update"}));
    trace.clear();
    World().Find("/B")->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
    trace.clear();
    World().Find("/A")->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:OnDisable"}));
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b:Start", "b:Update"}));
    trace.clear();
    Destroy(World().Find("/B"));
    EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // The destroyed object still gets this frame's Update; OnDisable and OnDestroy follow it.
    // Start is absent because it ran in b's first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"b:Update", "b:OnDisable", "b:OnDestroy"}));
}

TEST_F(Lifecycle, TemplatesOutsideTheSceneNeverRun) {
    StartEngine();
    auto tmpl = Object::CreateDetached("Tmpl");
    tmpl->AddComponent<Tracer>()->id = "tmpl";
    Frames(1);
    EXPECT_TRUE(trace.empty());
    Object* copy = Instantiate(*tmpl);
    EXPECT_EQ(trace, (std::vector<std::string>{"tmpl:Awake", "tmpl:OnEnable"}))
        << "the copy wakes when it joins the scene";
    EXPECT_EQ(copy->Name(), "Tmpl(Clone)");
}

TEST_F(Lifecycle, AnObjectInsideATemplateRefusesToBecomeARootAndStaysWhereItWas) {
    StartEngine();
    enginetest::LogCapture log;
    auto tmpl = Object::CreateDetached("Tmpl");
    Object* child = Object::Create("Child", tmpl.get());
    Object* grandchild = Object::Create("Grandchild", child);
    grandchild->AddComponent<Tracer>()->id = "grandchild";
    // Deepest object first. Each parent here has exactly one child, so a count of 1 and the same
    // pointer at index 0 prove that the refused call moved nothing.
    for (auto [o, parent] : {std::pair{grandchild, child}, std::pair{child, tmpl.get()}}) {
        o->localPosition = {1, 2, 0};
        o->SetParent(nullptr);
        ASSERT_EQ(parent->ChildCount(), 1u) << o->Name() << " was taken out of its tree";
        ASSERT_EQ(parent->Child(0), o);
        EXPECT_TRUE(log.HasError("'" + o->Path() + "'")) << o->Name();
        EXPECT_EQ(o->localPosition, (Vec3{1, 2, 0}));
    }
    EXPECT_EQ(grandchild->Path(), "/Tmpl/Child/Grandchild");
    Frames(1);
    EXPECT_TRUE(trace.empty()) << "still a template: nothing runs";
}
