/*
 * Checks how a ValidatedComponent is prepared before its own OnAwake runs: linked fields are
 * filled, faulty fields are reported to the log, and the components it refers to are set up first.
 * The small component types below each bring out one of these steps. Probe writes its id to a
 * trace shared through a global pointer, which the fixture aims at its own vector, so the order of
 * set-ups can be compared as a list. Most tests write a scene as JSON, load it through the
 * fixture, and then read the trace, the captured log or the components.
 */
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/ValidatedComponent.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace vctest {

// Null except while a Validated test runs, which is why Probe checks it before writing.
std::vector<std::string>* g_trace = nullptr;

class Helper : public Component {
    BV_COMPONENT(Helper, Component)
};
BV_REFLECT(Helper) {}

// Records its set-up and whether what it refers to was set up first.
class Probe : public ValidatedComponent {
    BV_COMPONENT(Probe, ValidatedComponent)
public:
    // A "?" in the trace would mean that a probe was set up before its id was filled in.
    std::string id = "?";
    Ref<Probe> other;
    Ref<Object> target;
    std::vector<Ref<Probe>> list;
    bool failSetUp = false;
    int setUps = 0;
    // Taken at the moment of this probe's own set-up; looking at the other one later could not
    // tell which came first.
    bool otherWasReady = false;

protected:
    void OnAwake() override {
        ++setUps;
        otherWasReady = other && other->IsSetUp();
        // Written before the throw below, so a probe whose set-up fails still shows its place in
        // the order.
        if (g_trace) g_trace->push_back(id);
        if (failSetUp) throw std::runtime_error("broken set-up");
    }
};
BV_REFLECT(Probe) {
    t.Field("id", &Probe::id);
    // The references are marked as optional, so the tests about order can leave them out without
    // causing error lines.
    t.Field("other", &Probe::other, CanBeNull);
    t.Field("target", &Probe::target, CanBeNull);
    t.Field("list", &Probe::list, CanBeEmpty | CanHaveNullElements);
    t.Field("failSetUp", &Probe::failSetUp);
}

class Linker : public ValidatedComponent {
    BV_COMPONENT(Linker, ValidatedComponent)
public:
    Ref<Helper> helper;
    // Keeps what the field held during set-up. Reading the field after loading would also accept a
    // link made too late.
    Helper* seenInSetUp = nullptr;

protected:
    void OnAwake() override { seenInSetUp = helper.Get(); }
};
BV_REFLECT(Linker) { t.Field("helper", &Linker::helper, AutoLink); }

// Every authored field left at a faulty value.
class Strict : public ValidatedComponent {
    BV_COMPONENT(Strict, ValidatedComponent)
public:
    Ref<Object> ref;
    std::string text;
    std::vector<int> items;
    // One null element, so the fault lies in the element and not in an empty array.
    std::vector<Ref<Object>> refs{Ref<Object>()};
    int count = -1;
    float speed = 0;
    // Tells whether OnAwake ran although the fields are faulty.
    bool setUp = false;

protected:
    void OnAwake() override { setUp = true; }
};
BV_REFLECT(Strict) {
    t.Field("ref", &Strict::ref);
    t.Field("text", &Strict::text);
    t.Field("items", &Strict::items);
    t.Field("refs", &Strict::refs);
    t.Field("count", &Strict::count);
    t.Field("speed", &Strict::speed);
}

// The same faults, each allowed by its mark.
class Lenient : public ValidatedComponent {
    BV_COMPONENT(Lenient, ValidatedComponent)
public:
    Ref<Object> ref;
    std::string text;
    std::vector<int> items;
    std::vector<Ref<Object>> refs{Ref<Object>()};
    int count = -1;
    float speed = 0;
};
// Each mark excuses just the one fault its field has, so this type must add no line to the log.
BV_REFLECT(Lenient) {
    t.Field("ref", &Lenient::ref, CanBeNull);
    t.Field("text", &Lenient::text, CanBeEmpty);
    t.Field("items", &Lenient::items, CanBeEmpty);
    t.Field("refs", &Lenient::refs, CanHaveNullElements);
    t.Field("count", &Lenient::count, CanBeNegative);
    t.Field("speed", &Lenient::speed, CanBeZero);
}

class LateAdded : public ValidatedComponent {
    BV_COMPONENT(LateAdded, ValidatedComponent)
public:
    Ref<Object> required;
    Ref<Helper> helper;
    bool setUp = false;

protected:
    void OnAwake() override { setUp = true; }
};
BV_REFLECT(LateAdded) {
    // This mark is what sets the type apart from Strict: an instance added by code to a live
    // object is set up without linking or checks.
    t.MarkCanBeAddedInRuntime();
    t.Field("required", &LateAdded::required);
    t.Field("helper", &LateAdded::helper, AutoLink);
}

} // namespace vctest

using namespace vctest;

class Validated : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the engine starts, so no set-up can go unrecorded.
        g_trace = &trace;
        StartEngine();
    }
    void TearDown() override {
        // The base tears down first, while the trace can still be written to; only then is the
        // pointer cleared.
        EngineTest::TearDown();
        g_trace = nullptr;
    }
    // Takes the text of a JSON array and wraps it into a scene file. A failed load ends this
    // helper only, not the test that called it.
    void Load(const std::string& objects) {
        assets.Write("scenes/V.json", R"({"objects": )" + objects + "}");
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("V")) << engineInstance->Scenes().LastError();
    }
    // Gives null both when no object has that path and when the object lacks the component.
    template <class T> T* Find(const std::string& path) {
        Object* o = World().Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::vector<std::string> trace;
};

TEST_F(Validated, AutoLinkTakesTheComponentOfItsOwnObject) {
    enginetest::LogCapture log;
    // Linker stands before Helper, so the link has to be found among components that come later on
    // the object. "Alone" has no Helper, and since the field is not marked as optional, that gives
    // one error.
    Load(R"([{"name": "Linked", "components": [{"type": "Linker"}, {"type": "Helper"}]},
             {"name": "Alone", "components": [{"type": "Linker"}]}])");
    auto* linked = Find<Linker>("/Linked");
    EXPECT_EQ(linked->seenInSetUp, Find<Helper>("/Linked"))
        << "filled before its own set-up, even from a later component";
    EXPECT_EQ(Find<Linker>("/Alone")->helper.Get(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("/Alone (Linker) field 'helper'"), std::string::npos) << log.errors[0];
}

TEST_F(Validated, PreparesSameObjectThenReferencedOnesFirst) {
    Load(R"([{"name": "A", "components": [
                {"type": "Probe", "id": "a1", "other": "/B", "target": "/C", "list": [null, "/D"]},
                {"type": "Probe", "id": "a2"}]},
             {"name": "B", "components": [{"type": "Probe", "id": "b"}]},
             {"name": "C", "components": [{"type": "Probe", "id": "c"}]},
             {"name": "D", "components": [{"type": "Probe", "id": "d", "failSetUp": true}]},
             {"name": "E", "components": [{"type": "Probe", "id": "e"}]}])");
    // Set-up starts at a1, which first waits for a2 on its own object, then for b through "other",
    // c through "target" and d through "list", where the null is skipped. After a1 itself, only e
    // is left. d throws, yet a1 still follows.
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "b", "c", "d", "a1", "e"}))
        << "same object first, then fields in order; a failing dependency does not stop the dependant";
    EXPECT_TRUE(Find<Probe>("/A")->otherWasReady);
}

TEST_F(Validated, SetsUpOnceHoweverItIsReached) {
    Load(R"([{"name": "A", "components": [{"type": "Probe", "id": "a", "other": "/B"}]},
             {"name": "B", "components": [{"type": "Probe", "id": "b"}]}])");
    Frames(2);
    // Switching the object off and on must not run its set-up again.
    World().Find("/B")->SetActive(false);
    World().Find("/B")->SetActive(true);
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Find<Probe>("/B")->setUps, 1) << "prepared by A, then woken by the engine";

    Object* copy = Instantiate(*World().Find("/A"));
    // The counter is not a reflected field. Had the copy taken over the original's 1 and then been
    // set up, it would show 2.
    EXPECT_EQ(copy->GetComponent<Probe>()->setUps, 1) << "a copy gets its own set-up";
    EXPECT_EQ(Find<Probe>("/B")->setUps, 1);
}

TEST_F(Validated, ReferenceCyclesEndAndEachSetsUpOnce) {
    Load(R"([{"name": "X", "components": [{"type": "Probe", "id": "x", "other": "/Y"}]},
             {"name": "Y", "components": [{"type": "Probe", "id": "y", "other": "/Z"}]},
             {"name": "Z", "components": [{"type": "Probe", "id": "z", "other": "/X"}]}])");
    // Starting at X leads to Y and then Z, whose reference back to X meets a set-up already under
    // way and stops there. The chain then finishes from its far end.
    EXPECT_EQ(trace, (std::vector<std::string>{"z", "y", "x"}));
}

TEST_F(Validated, LeavesTemplatesAndInactiveObjectsOfNoInterestAlone) {
    auto tmpl = Object::CreateDetached("Tmpl");
    // A detached object is in no scene, so adding the component does not set it up and the id can
    // still be given afterwards.
    tmpl->AddComponent<Probe>()->id = "template";
    auto root = Object::CreateDetached("Root");
    auto* probe = root->AddComponent<Probe>();
    probe->id = "root";
    // The root refers to the template, which would normally get the template prepared first; a
    // template must be left out of that.
    probe->target = tmpl.get();
    Object* sleeping = Object::Create("Sleeping");
    // Switched off before the component is added, since adding one to an active live object sets
    // it up at once.
    sleeping->SetActive(false);
    sleeping->AddComponent<Probe>()->id = "sleeping";
    // Entering the scene sets the root's probe up, so its fields had to be filled before this.
    World().ActiveScene()->AddRoot(std::move(root));
    EXPECT_EQ(trace, (std::vector<std::string>{"root"})) << "templates never run; an unrelated inactive object waits";
}

TEST_F(Validated, WritesOneErrorLinePerProblemUnlessMarked) {
    enginetest::LogCapture log;
    Load(R"([{"name": "Bad", "components": [{"type": "Strict"}]},
             {"name": "Fine", "components": [{"type": "Lenient"}]}])");
    // One line per fault, in the order the fields are registered in Strict; an element is named by
    // its index. The whole list is compared, so a line from Lenient would fail the test too.
    const std::vector<std::string> expected = {
        "/Bad (Strict) field 'ref': missing reference",    "/Bad (Strict) field 'text': empty text",
        "/Bad (Strict) field 'items': empty array",        "/Bad (Strict) field 'refs[0]': missing element",
        "/Bad (Strict) field 'count': negative number -1", "/Bad (Strict) field 'speed': zero value",
    };
    EXPECT_EQ(log.errors, expected);
    EXPECT_TRUE(Find<Strict>("/Bad")->setUp) << "problems are reported, the set-up still runs";
}

TEST_F(Validated, TypesAddableAtRunTimeSkipPreparationWhenAdded) {
    Load(
        R"([{"name": "Authored", "components": [{"type": "Helper"}, {"type": "LateAdded", "required": "/Authored"}]}])");
    EXPECT_EQ(Find<LateAdded>("/Authored")->helper.Get(), Find<Helper>("/Authored")) << "from data: prepared as usual";

    enginetest::LogCapture log;
    Object* live = Object::Create("Live");
    live->AddComponent<Helper>();
    // The object is live, so set-up runs inside this call, before the required reference could be
    // assigned. A check here would report it as missing.
    auto* added = live->AddComponent<LateAdded>();
    EXPECT_TRUE(added->setUp);
    // Helper is already on the object, so the null shows that linking was skipped, not that there
    // was nothing to link.
    EXPECT_EQ(added->helper.Get(), nullptr) << "not linked";
    EXPECT_TRUE(log.errors.empty()) << "not checked: " << (log.errors.empty() ? "" : log.errors[0]);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_NE(log.infos[0].find("LateAdded"), std::string::npos);
    EXPECT_NE(log.infos[0].find("added at run time"), std::string::npos);

    log.infos.clear();
    auto* strict = Object::Create("Live2")->AddComponent<Strict>();
    EXPECT_TRUE(strict->setUp);
    // The same six faults as in the loaded scene, now from an instance added by code.
    EXPECT_EQ(log.errors.size(), 6u) << "an unmarked type is checked wherever it comes from";
    EXPECT_TRUE(log.infos.empty());
}
