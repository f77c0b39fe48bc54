/*
 * Covers the reflection layer that describes components by named fields and handlers: checking
 * values, loading them from JSON, calling handlers, copying objects and registering types. Marked
 * and LateComponent are declared with the same macros as other components, so the tests go through
 * the type descriptions and not through hand-written access. Marked pairs plain fields with fields
 * whose marks allow an otherwise reported value. LateComponent places its Component part behind
 * another base, to show that field access does not depend on the base order.
 */
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace refltest {

struct Band {
    BV_RECORD(Band) {
        // Zero is allowed here but not for "to", so a band may start at 0 while its end must be
        // above 0.
        t.Field("from", &Band::from, CanBeZero);
        t.Field("to", &Band::to);
        t.Field("name", &Band::name);
    }
    float from = 0;
    float to = 1;
    std::string name = "band";
};

// Most kinds of field come twice, once plain and once with a mark: required and optional, title
// and note, values and maybeValues, count and offset, speed and delay. The plain one must be
// reported when it is spoiled, the marked one must stay quiet. The defaults of the plain fields
// are valid except for required, which a test has to set itself.
class Marked : public Component {
    BV_COMPONENT(Marked, Component)
public:
    Ref<Object> required;
    Ref<Object> optional;
    std::string title = "t";
    std::string note;
    std::vector<int> values{1};
    std::vector<int> maybeValues;
    std::vector<Ref<Object>> refs;
    int count = 1;
    int offset = 0;
    float speed = 1;
    float delay = 0;
    std::vector<Band> bands;
    std::string runtimeId;
    int calls = 0;
    int lastArg = 0;
    void Ping() { ++calls; }
    void Take(int v) { lastArg = v; }
};
BV_REFLECT(Marked) {
    t.Field("required", &Marked::required);
    t.Field("optional", &Marked::optional, CanBeNull);
    t.Field("title", &Marked::title);
    t.Field("note", &Marked::note, CanBeEmpty);
    t.Field("values", &Marked::values);
    t.Field("maybeValues", &Marked::maybeValues, CanBeEmpty);
    // Marks combine as bits: the list may be empty, and it may also hold null references.
    t.Field("refs", &Marked::refs, CanBeEmpty | CanHaveNullElements);
    t.Field("count", &Marked::count);
    t.Field("offset", &Marked::offset, CanBeNegative);
    t.Field("speed", &Marked::speed);
    t.Field("delay", &Marked::delay, CanBeZero);
    t.Field("bands", &Marked::bands, CanBeEmpty);
    // Loading refuses this field with an error, as its value is not to come from a file.
    t.Field("runtimeId", &Marked::runtimeId, RuntimeOnly);
    t.Handler("Ping", &Marked::Ping);
    t.Handler("Take", &Marked::Take);
}

// Another polymorphic base comes first: the Component part does not start the object.
class Tagged {
public:
    virtual ~Tagged() = default;
    std::string tag = "tagged";
    double weight = 0.5;
};

class LateComponent : public Tagged, public Component {
    BV_COMPONENT(LateComponent, Component)
public:
    std::string title = "t";
    Ref<Object> buddy;
    Ref<LateComponent> peer;
    float speed = 1;
};
BV_REFLECT(LateComponent) {
    t.Field("title", &LateComponent::title);
    t.Field("buddy", &LateComponent::buddy);
    t.Field("peer", &LateComponent::peer, CanBeNull);
    t.Field("speed", &LateComponent::speed);
}

} // namespace refltest

using refltest::LateComponent;
using refltest::Marked;

namespace {
std::vector<std::string> Problems(const Marked& m) {
    std::vector<std::string> p;
    ValidateComponent(m, p);
    return p;
}
// Both texts must occur in the same message. The quotes around the field keep names apart: a
// search for 'to' does not match a message about 'bands[0].to'.
bool Mentions(const std::vector<std::string>& problems, const std::string& field, const std::string& what) {
    for (auto& p : problems)
        if (p.find("'" + field + "'") != std::string::npos && p.find(what) != std::string::npos) return true;
    return false;
}
} // namespace

TEST(Reflection, ValidationReportsEachUnmarkedProblemAndMarksSilenceThem) {
    auto o = Object::CreateDetached("Thing");
    auto* m = o->AddComponent<Marked>();
    auto other = Object::CreateDetached("Other");
    // The one plain field without a valid default; left null, it would add a second problem to
    // each case below.
    m->required = other.get();
    EXPECT_TRUE(Problems(*m).empty()) << "defaults with the marks are valid";

    struct Case {
        const char* name;
        std::function<void(Marked&)> spoil;
        const char* field;
        const char* what;
    };
    const Case cases[] = {
        {"missing reference", [](Marked& x) { x.required = nullptr; }, "required", "missing reference"},
        {"empty text", [](Marked& x) { x.title.clear(); }, "title", "empty text"},
        {"empty array", [](Marked& x) { x.values.clear(); }, "values", "empty array"},
        {"negative int", [](Marked& x) { x.count = -1; }, "count", "negative"},
        {"negative float", [](Marked& x) { x.speed = -0.5f; }, "speed", "negative"},
        {"zero float", [](Marked& x) { x.speed = 0; }, "speed", "zero"},
        {"record field inside array",
         [](Marked& x) {
             // The 0 for "from" is allowed by its mark and the name is not empty, so only "to"
             // with -1 is reported, under its path inside the array.
             x.bands = {refltest::Band{0, -1, "b"}};
         },
         "bands[0].to", "negative"},
    };
    for (const auto& c : cases) {
        // Every field that a case may spoil is set back first, as all cases share one component.
        // Without this the spoiled value of an earlier case would remain and the count of exactly
        // one problem would fail.
        m->required = other.get();
        m->title = "t";
        m->values = {1};
        m->count = 1;
        m->speed = 1;
        m->bands.clear();
        c.spoil(*m);
        auto p = Problems(*m);
        EXPECT_TRUE(Mentions(p, c.field, c.what)) << c.name;
        EXPECT_EQ(p.size(), 1u) << c.name;
        EXPECT_NE(p.front().find("/Thing (Marked)"), std::string::npos) << "names the object and type: " << p.front();
    }
    // Marked fields stay quiet.
    m->required = other.get();
    m->title = "t";
    m->values = {1};
    m->count = 1;
    m->speed = 1;
    m->bands.clear();
    m->optional = nullptr;
    m->note.clear();
    m->maybeValues.clear();
    // A single null element, which is a different thing from an empty list and needs its own mark.
    m->refs = {Ref<Object>()};
    m->offset = -3;
    m->delay = 0;
    EXPECT_TRUE(Problems(*m).empty());
}

TEST(Reflection, LoadsFieldsAndRejectsUnknownOrMistypedOnes) {
    auto o = Object::CreateDetached("Thing");
    auto* m = o->AddComponent<Marked>();
    LoadContext ctx("test.json", nullptr);
    // Together these two steps put the context at /components/0, the place with which the first
    // four expected texts below begin. The results are held in locals, so they last until the end
    // of the test.
    auto components = ctx.Key("components");
    auto first = ctx.Index(0);
    // The "type" key is accepted here although Marked has no field of that name; other unknown
    // keys are errors, as the first bad case shows.
    LoadComponentFields(*m, Json::parse(R"({"type":"Marked","title":"hello","values":[3,4],"speed":2.5,
        "bands":[{"from":0.25,"to":0.5,"name":"warm"}]})"),
                        ctx);
    EXPECT_EQ(m->title, "hello");
    EXPECT_EQ(m->values, (std::vector<int>{3, 4}));
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    ASSERT_EQ(m->bands.size(), 1u);
    EXPECT_EQ(m->bands[0].name, "warm");

    struct Bad {
        const char* json;
        const char* expect;
    };
    const Bad bad[] = {
        {R"({"nope": 1})", "/components/0/nope: Marked has no field 'nope'"},
        {R"({"count": "three"})", "/components/0/count: expected a whole number"},
        {R"({"values": [1, "x"]})", "/components/0/values/1: expected a whole number"},
        {R"({"bands": [{"to": 1, "colour": 2}]})", "/components/0/bands/0/colour"},
        {R"({"runtimeId": "a/b"})", "set at run time"},
    };
    for (const auto& b : bad) {
        try {
            // Loading must throw a LoadError. Reaching the next line means that the bad value was
            // accepted, which is recorded as a failure without ending the loop.
            ctx.Guard([&] { LoadComponentFields(*m, Json::parse(b.json), ctx); });
            ADD_FAILURE() << "accepted " << b.json;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(b.expect), std::string::npos) << e.what();
            // A reverse search limited to position 0 matches only at the very start, so this
            // checks that the message begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("test.json: ", 0), 0u) << "names the file first: " << e.what();
        }
    }
}

TEST(Reflection, HandlersAreFoundByNameAndCalledWithTheirArgument) {
    const TypeInfo* t = TypeRegistry::Find("Marked");
    ASSERT_NE(t, nullptr);
    auto o = Object::CreateDetached("Thing");
    auto* m = o->AddComponent<Marked>();
    const HandlerInfo* ping = t->FindHandler("Ping");
    const HandlerInfo* take = t->FindHandler("Take");
    ASSERT_TRUE(ping && take);
    EXPECT_EQ(take->argType, "int");
    // The empty braces pass an argument without a value, which suits a handler that takes none.
    ping->call(*m, {});
    take->call(*m, HandlerArg{5});
    EXPECT_EQ(m->calls, 1);
    EXPECT_EQ(m->lastArg, 5);
    // The argument's kind is checked at the call: text for a handler that takes an int throws and
    // is not converted.
    EXPECT_THROW(take->call(*m, HandlerArg{std::string("x")}), std::runtime_error);
    EXPECT_EQ(t->FindHandler("Missing"), nullptr);
}

// Loading, checking and copying reach a component's fields from its Component part with the real
// offset of that part, so the order of the component's bases does not matter.
TEST(Reflection, AComponentWhoseComponentPartIsNotItsFirstBaseLoadsChecksAndCopies) {
    auto root = Object::CreateDetached("Root");
    Object* child = Object::Create("Child", root.get());
    auto* late = child->AddComponent<LateComponent>();
    // If both addresses were equal, a wrong offset of zero would go unnoticed and the rest of the
    // test would prove nothing.
    ASSERT_NE(static_cast<void*>(late), static_cast<void*>(static_cast<Component*>(late))) << "the case under test";

    LoadContext ctx("late.json", nullptr);
    LoadComponentFields(*late, Json::parse(R"({"type": "LateComponent", "title": "hello", "speed": 2.5})"), ctx);
    EXPECT_EQ(late->title, "hello");
    EXPECT_FLOAT_EQ(late->speed, 2.5f);
    // A write at an offset counted from the wrong base could land in Tagged, so its members must
    // still hold their defaults.
    EXPECT_EQ(late->tag, "tagged") << "the other base is untouched";
    EXPECT_DOUBLE_EQ(late->weight, 0.5);

    std::vector<std::string> problems;
    ValidateComponent(*late, problems);
    // Title and speed are set and peer may be null, which leaves buddy as the only problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("field 'buddy': missing reference"), std::string::npos) << problems[0];

    // References into the copied tree go to the copies.
    late->buddy = root.get();
    // A reference of the component to itself; in the copy it must lead to the copied component,
    // not back to this one.
    late->peer = late;
    auto copy = InstantiateDetached(*root);
    auto* copied = copy->Child(0)->GetComponent<LateComponent>();
    ASSERT_NE(copied, nullptr);
    // Plain values are taken from the current state of the source: "hello" was loaded after
    // creation, while the default is "t".
    EXPECT_EQ(copied->title, "hello");
    EXPECT_EQ(copied->buddy.Get(), copy.get());
    EXPECT_EQ(copied->peer.Get(), copied);
}

TEST(TypeRegistry, ASecondTypeOfTheSameNameIsRefusedNamingTheType) {
    const TypeInfo* first = TypeRegistry::Find("Marked");
    ASSERT_NE(first, nullptr);
    // Same name but another address: the registry has to tell a clash from the same description
    // being registered again, which is allowed further down.
    TypeInfo impostor;
    impostor.name = "Marked";
    try {
        TypeRegistry::Register(&impostor);
        ADD_FAILURE() << "registered";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("component type 'Marked' is registered twice"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(TypeRegistry::Find("Marked"), first) << "the first type stays";
    EXPECT_NO_THROW(TypeRegistry::Register(first)) << "the same type again is no change";
}

// Registration runs in static initialisers, before main: a refused one ends the program with the message.
TEST(TypeRegistryDeathTest, ARefusedRegistrationFromAStaticInitialiserEndsTheProgram) {
    // In this style the child process starts the test program anew and runs up to the statement,
    // which avoids forking with threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TypeInfo impostor;
    impostor.name = "Marked";
    // Building the registrar does what a static one does before main. The second argument is a
    // pattern looked for in what the dying process writes to its error output.
    EXPECT_DEATH(detail::TypeRegistrar{impostor}, "Reflection: component type 'Marked' is registered twice");
}
