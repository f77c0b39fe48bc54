// The container: creation times, single instances, the ways of making them, injection, errors,
// and instances that outlive scene loads.
#include "engine/assets/Resources.h"
#include "engine/core/Reflection.h"
#include "services/container/Container.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace services;

namespace {

// What the helper classes report about themselves. The container makes them out of the test's
// sight, so their constructors and callbacks write here, and one shared list shows the order
// across different classes.
struct Counts {
    int made = 0;
    int initialised = 0;
    std::vector<std::string> order; // creation and initialise steps as they happen
};
// Global because a constructor called by the container has no other way to reach the test. The
// fixture clears it before each test.
Counts g;

class IClock {
public:
    virtual ~IClock() = default;
    virtual int Now() = 0;
};
class IName {
public:
    virtual ~IName() = default;
    virtual std::string Name() = 0;
};

// Two interfaces, so that the second base sits at an offset from the object.
class Clock : public IName, public IClock {
public:
    // Counting in the constructor catches a second instance even if the container never hands it
    // out.
    Clock() {
        ++g.made;
        g.order.push_back("Clock");
    }
    int Now() override { return 42; }
    std::string Name() override { return "clock"; }
};

// Constructor injection: Dependencies lists the parameter types in order, and the container
// resolves them before it makes the object. The list has to match the constructor. One service is
// taken by reference and one by pointer, so both forms are covered.
class Greeter {
public:
    using Dependencies = std::tuple<IClock&, IName*>;
    Greeter(IClock& clock, IName* name) : clock(clock), name(name) { g.order.push_back("Greeter"); }
    IClock& clock;
    IName* name;
};

class MethodInjected {
public:
    // Method injection: the object is default-constructed first and gets its services through this
    // call. Until then clock is null.
    void Construct(IClock& c) { clock = &c; }
    IClock* clock = nullptr;
};
class MisspeltInjected {
public:
    // The spelling matters: the container accepts this method name as well as Construct, and
    // correcting it here would leave the second name untested on a plain class.
    void Constuct(IClock* c) { clock = c; }
    IClock* clock = nullptr;
};

// Has no Dependencies and needs a text, so the container is given a finished one through
// FromInstance. Initialize is the step under test.
class Starter : public IInitializable {
public:
    explicit Starter(std::string n) : n(std::move(n)) {}
    void Initialize() override {
        ++g.initialised;
        g.order.push_back("Initialize " + n);
    }
    std::string n;
};

// Declared ahead because CycleB names CycleA& in its Dependencies before CycleA is defined. A
// reference to an incomplete type is enough there.
class CycleA;
class CycleB {
public:
    using Dependencies = std::tuple<CycleA&>;
    explicit CycleB(CycleA&) {}
};
class CycleA {
public:
    using Dependencies = std::tuple<CycleB&>;
    explicit CycleA(CycleB&) {}
};

// A component that records what it had when it woke up.
class Needy : public engine::Component {
    BV_COMPONENT(Needy, engine::Component)
public:
    void Construct(IClock& c) { clock = &c; }
    // Keeps whether the clock was already there at this moment. Looking at clock afterwards would
    // not tell an injection before waking from one that came too late.
    void Awake() override {
        ++awakes;
        clockAtAwake = clock != nullptr;
    }
    IClock* clock = nullptr;
    bool clockAtAwake = false;
    int awakes = 0;
};
BV_REFLECT(Needy) {}
// Met inside templates without a binding of its own, so it registers its injector as its authors would.
const bool kNeedyInjectable = RegisterInjectable<Needy>();

// The component a template is bound by; it needs the clock too.
class Host : public engine::Component, public IName {
    BV_COMPONENT(Host, engine::Component)
public:
    void Constuct(IClock* c) { clock = c; }
    // Counts here and not in the constructor, because loading a template makes a Host too. That
    // one never wakes, so made counts just the copies that came to life.
    void Awake() override {
        clockAtAwake = clock != nullptr;
        ++g.made;
    }
    // Gives the name of the object it sits on, so a test can tell through IName that it reached a
    // copy, whose name ends in (Clone), and not the template.
    std::string Name() override { return GetObject()->Name(); }
    IClock* clock = nullptr;
    bool clockAtAwake = false;
};
BV_REFLECT(Host) {}

class ContainerTest : public enginetest::EngineTest {
protected:
    // The counters outlive a single test when several run in one process, so they start from zero
    // here.
    void SetUp() override {
        EngineTest::SetUp();
        g = {};
    }
};

} // namespace

// The clock is bound on request, yet it exists after Build because the greeter, made at start,
// depends on it. MethodInjected has nobody asking for it and stays unmade until the first Resolve.
TEST_F(ContainerTest, AtStartInstancesExistAfterBuildAndOnRequestOnesOnFirstUse) {
    Container c;
    c.Bind<Clock>().As<IClock, IName>().OnRequest();
    c.Bind<Greeter>().AtStart();
    c.Bind<MethodInjected>().OnRequest();
    // Binding only records what to make; no constructor has run yet.
    EXPECT_EQ(g.made, 0);
    c.Build();
    // The greeter is made at start and pulls the clock in.
    EXPECT_TRUE(c.IsCreated<Greeter>());
    EXPECT_TRUE(c.IsCreated<IClock>());
    EXPECT_FALSE(c.IsCreated<MethodInjected>());
    EXPECT_EQ(g.order, (std::vector<std::string>{"Clock", "Greeter"}));
    MethodInjected& m = c.Resolve<MethodInjected>();
    EXPECT_TRUE(c.IsCreated<MethodInjected>());
    // A second Resolve returns the stored object and makes no new one.
    EXPECT_EQ(&m, &c.Resolve<MethodInjected>());
    EXPECT_EQ(g.made, 1);
}

TEST_F(ContainerTest, OneInstanceUnderEveryExposedType) {
    Container c;
    c.Bind<Clock>().As<IClock, IName>().AtStart();
    c.Bind<Greeter>();
    c.Build();
    Clock& clock = c.Resolve<Clock>();
    // The casts shift the address to the matching base, so the interface pointers may differ in
    // value while belonging to one object. A container that stored a single untyped address for
    // all exposed types would fail here.
    EXPECT_EQ(&c.Resolve<IClock>(), static_cast<IClock*>(&clock));
    EXPECT_EQ(&c.Resolve<IName>(), static_cast<IName*>(&clock));
    EXPECT_EQ(c.Resolve<IClock>().Now(), 42);
    Greeter& greeter = c.Resolve<Greeter>();
    EXPECT_EQ(&greeter.clock, static_cast<IClock*>(&clock));
    EXPECT_EQ(greeter.name, static_cast<IName*>(&clock));
    EXPECT_EQ(g.made, 1);
}

TEST_F(ContainerTest, MethodInjectionUnderBothNames) {
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Bind<MethodInjected>();
    c.Bind<MisspeltInjected>();
    c.Build();
    EXPECT_EQ(c.Resolve<MethodInjected>().clock, &c.Resolve<IClock>());
    EXPECT_EQ(c.Resolve<MisspeltInjected>().clock, &c.Resolve<IClock>());
    // This object was made outside the container. Inject fills it in, and the container neither
    // made it nor returns it from Resolve.
    MethodInjected loose;
    c.Inject(loose);
    EXPECT_EQ(loose.clock, &c.Resolve<IClock>());
}

// The starter is bound first, but its Initialize has to wait until the clock and the greeter
// exist, so it can rely on the instances made at start.
TEST_F(ContainerTest, InitializeRunsOnceAfterEveryAtStartInstanceInRegistrationOrder) {
    Container c;
    Starter first("first");
    c.Bind<Starter>().As<IInitializable>().FromInstance(first);
    c.Bind<Clock>().As<IClock, IName>().AtStart();
    c.Bind<Greeter>().AtStart();
    c.Build();
    EXPECT_EQ(g.order, (std::vector<std::string>{"Clock", "Greeter", "Initialize first"}));
    EXPECT_EQ(g.initialised, 1);
    // A container is built once. The refused second call must not run Initialize again, which the
    // unchanged count confirms.
    EXPECT_THROW(c.Build(), ContainerError);
    EXPECT_EQ(g.initialised, 1);
}

TEST_F(ContainerTest, ErrorsNameWhatIsWrong) {
    struct Case {
        const char* name;
        // Each case gets a container of its own and may throw at any step. The cycle, for example,
        // passes whether it is found in Build or in Resolve, as long as the message spells out the
        // full chain back to its first type.
        std::function<void(Container&)> act;
        const char* message;
    };
    const Case cases[] = {
        {"nothing bound", [](Container& c) { (void)c.Resolve<IClock>(); },
         "Nothing is bound as (anonymous namespace)::IClock"},
        {"cycle",
         [](Container& c) {
             c.Bind<CycleA>();
             c.Bind<CycleB>();
             c.Build();
             (void)c.Resolve<CycleA>();
         },
         "Circular dependency: (anonymous namespace)::CycleA -> (anonymous namespace)::CycleB -> (anonymous "
         "namespace)::CycleA"},
        {"bound twice",
         [](Container& c) {
             c.Bind<Clock>().As<IClock>();
             c.Bind<Clock>();
         },
         "bound twice"},
        {"component without a scene way",
         [](Container& c) {
             // A component has to sit on an object, so its binding must say how it gets one, by
             // OnNewSceneObject or by FromTemplate.
             c.Bind<Needy>().AtStart();
             c.Build();
         },
         "can't be made as a plain object"},
        {"bind after build",
         [](Container& c) {
             c.Build();
             c.Bind<Clock>();
         },
         "after Build"},
    };
    StartEngine();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Container c;
        try {
            k.act(c);
            ADD_FAILURE() << "no error";
        } catch (const ContainerError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

// Resolve creates the object, injects the component and then lets it wake. Without a given name
// the object takes that of its type. It is placed in the persistent scene, so changing scenes does
// not remove it.
TEST_F(ContainerTest, NewSceneObjectsAreInjectedBeforeTheyWakeAndOutliveScenes) {
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Bind<Needy>().OnNewSceneObject().OnRequest();
    c.Build();
    Needy& needy = c.Resolve<Needy>();
    EXPECT_EQ(needy.awakes, 1);
    EXPECT_TRUE(needy.clockAtAwake);
    EXPECT_EQ(needy.GetObject()->Name(), "Needy");
    EXPECT_EQ(needy.GetObject()->GetScene(), World().PersistentScene());
}

// The copy holds a bound Host at the top and an unbound Needy on an inactive child. The child is
// served through its registered injector, so injection has to cover the whole tree and not just
// the bound component.
TEST_F(ContainerTest, TemplatesAreCopiedInjectedThroughoutAndWokenOnce) {
    assets.Write("templates/Host.json", R"({"name": "Host", "components": [{"type": "Host"}],
        "children": [{"name": "Inner", "active": false, "components": [{"type": "Needy"}]}]})");
    StartEngine();
    engine::Object* tmpl = engineInstance->GetResources().LoadTemplate("Host");
    ASSERT_NE(tmpl, nullptr);
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Bind<Host>().As<IName>().FromTemplate(tmpl).AtStart();
    c.Build();
    Host& host = c.Resolve<Host>();
    EXPECT_TRUE(host.clockAtAwake);
    EXPECT_EQ(c.Resolve<IName>().Name(), "Host(Clone)");
    EXPECT_EQ(host.GetObject()->GetScene(), World().PersistentScene());
    // Components inside the copy, inactive ones included, got their services before waking.
    Needy* inner = host.GetObject()->GetComponentInChildren<Needy>(true);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->clock, &c.Resolve<IClock>());
    // An inactive object has not woken yet, so clockAtAwake is still false at this point.
    // Activating it runs Awake, and the next check then tells whether the clock came before.
    inner->GetObject()->SetActive(true);
    EXPECT_TRUE(inner->clockAtAwake);
    // The template itself is left as it was.
    EXPECT_EQ(tmpl->GetComponent<Host>()->clock, nullptr);
}

// InstantiateUnder copies without a binding for the copied tree. Both components are active and
// would wake as soon as the copy joined a live parent, so they have to be served before that.
TEST_F(ContainerTest, ACopyMadeUnderAParentIsInjectedBeforeAnythingInItWakes) {
    assets.Write("templates/Panel.json", R"({"name": "Panel", "components": [{"type": "Needy"}],
        "children": [{"name": "Inner", "components": [{"type": "Needy"}]}]})");
    StartEngine();
    engine::Object* tmpl = engineInstance->GetResources().LoadTemplate("Panel");
    engine::Object* parent = engine::Object::Create("Parent");
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Build();
    engine::Object* made = c.InstantiateUnder(*tmpl, *parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_EQ(made->Name(), "Panel(Clone)");
    // The copy follows its parent's scene, unlike bound instances, which go to the persistent one.
    EXPECT_EQ(made->GetScene(), World().ActiveScene());
    for (Needy* n : made->GetComponentsInChildren<Needy>(true)) {
        EXPECT_TRUE(n->clockAtAwake) << n->GetObject()->Name();
        EXPECT_EQ(n->awakes, 1) << n->GetObject()->Name();
    }
    // The loop above would also pass on an empty result; this makes sure that both components were
    // visited.
    EXPECT_EQ(made->GetComponentsInChildren<Needy>(true).size(), 2u);
    EXPECT_EQ(tmpl->GetComponent<Needy>()->clock, nullptr); // the template is left as it was

    // A service that can't be made: an error, and the parent gains nothing.
    Container empty;
    empty.Build();
    // Nothing is bound as IClock in this container, so the injection fails. The count of 1 below
    // is the first copy: the failed one was never attached.
    EXPECT_THROW((void)empty.InstantiateUnder(*tmpl, *parent), ContainerError);
    EXPECT_EQ(parent->ChildCount(), 1u);
}

// AddChild takes ownership of a detached tree and returns its address. A null tree is logged and
// gives null back instead of bringing the caller down.
TEST_F(ContainerTest, ATreeOfNoSceneJoinsAParentOnlyOnce) {
    StartEngine();
    engine::Object* parent = engine::Object::Create("Parent");
    enginetest::LogCapture logs;
    EXPECT_EQ(parent->AddChild(nullptr), nullptr);
    auto loose = engine::Object::CreateDetached("Loose");
    // Kept before the move, which empties the owning pointer.
    engine::Object* raw = loose.get();
    EXPECT_EQ(parent->AddChild(std::move(loose)), raw);
    EXPECT_TRUE(raw->IsLive());
    EXPECT_EQ(raw->Parent(), parent);
    EXPECT_TRUE(logs.HasError("no child"));
}

// The copy is already made when the container finds no Host on it. It has to be removed again
// before the error leaves Build, or it would stay in the persistent scene for good.
TEST_F(ContainerTest, ATemplateWithoutTheComponentIsAnError) {
    assets.Write("templates/Empty.json", R"({"name": "Empty"})");
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Bind<Host>().FromTemplate(engineInstance->GetResources().LoadTemplate("Empty")).AtStart();
    try {
        c.Build();
        ADD_FAILURE();
    } catch (const ContainerError& e) {
        EXPECT_NE(std::string(e.what()).find("'Empty(Clone)' holds no"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(World().PersistentScene()->Roots().empty()); // nothing half-made is left behind
}

// Scene A is loaded twice with B in between. It brings a Needy of its own, which comes and goes
// with the scene and must not be taken for the one the container holds.
TEST_F(ContainerTest, SingleInstancesAcrossSceneLoads) {
    assets.Write("scenes/A.json", R"({"name": "A", "objects": [{"name": "InA", "components": [{"type": "Needy"}]}]})");
    assets.Write("scenes/B.json", R"({"name": "B", "objects": [{"name": "InB"}]})");
    assets.Write("templates/Host.json", R"({"name": "Host", "components": [{"type": "Host"}]})");
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>().AtStart();
    c.Bind<Host>().FromTemplate(engineInstance->GetResources().LoadTemplate("Host")).AtStart();
    c.Bind<Needy>().OnNewSceneObject("Needs").OnRequest();
    c.Build();
    Clock* clock = &c.Resolve<Clock>();
    Host* host = &c.Resolve<Host>();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("A"));
    Frames(2);
    // Resolved for the first time while A is loaded, so a request made inside a scene still puts
    // the instance beyond that scene's life.
    Needy* needy = &c.Resolve<Needy>();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("B"));
    Frames(2);
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("A"));
    Frames(2);
    EXPECT_EQ(&c.Resolve<Clock>(), clock);
    EXPECT_EQ(&c.Resolve<Host>(), host);
    EXPECT_EQ(&c.Resolve<Needy>(), needy);
    EXPECT_EQ(needy->awakes, 1);
    EXPECT_EQ(g.made, 2); // one clock, one host woken once
    EXPECT_EQ(World().FindObjectsOfType<Host>().size(), 1u);
    // The two roots are the copy of the host template and the object named Needs. A third would
    // mean that a load had made a service again.
    EXPECT_EQ(World().PersistentScene()->Roots().size(), 2u);
}

// The container notices that the object is gone and refuses it. It does not quietly make another
// one, since earlier users would still hold the old pointer.
TEST_F(ContainerTest, ADestroyedSceneInstanceIsAnErrorNotADanglingService) {
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Bind<Needy>().OnNewSceneObject();
    c.Build();
    engine::DestroyImmediate(c.Resolve<Needy>().GetObject());
    EXPECT_FALSE(c.IsCreated<Needy>());
    EXPECT_THROW((void)c.Resolve<Needy>(), ContainerError);
}

// InjectSelf looks up the application container by itself. A call made without one changes nothing
// and does not use up the single injection, so the next call still works.
TEST_F(ContainerTest, SceneComponentsInjectThemselvesFromTheApplicationContainer) {
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Build();
    Needy loose;
    InjectSelf(loose); // no application container: nothing happens
    EXPECT_EQ(loose.clock, nullptr);
    Container::SetApplication(&c);
    InjectSelf(loose);
    EXPECT_EQ(loose.clock, &c.Resolve<IClock>());
    loose.clock = nullptr;
    // The clock was cleared by hand, so a second injection would be visible. It stays null because
    // this component has been served already.
    InjectSelf(loose); // once only
    EXPECT_EQ(loose.clock, nullptr);
    // This form of SetApplication only borrows the container, which is a local here. It is
    // withdrawn before the container goes out of scope, so no later test finds a pointer to it.
    Container::SetApplication(nullptr);
}

namespace {

// Writes when it goes, so that a test sees what a component could still reach while it went.
class Journal {
public:
    ~Journal() { g.order.push_back("Journal gone"); }
    void Note(const std::string& line) { g.order.push_back(line); }
};

// Uses a plain service when it is destroyed.
class Leaver : public engine::Component {
    BV_COMPONENT(Leaver, engine::Component)
public:
    void Construct(Journal& j) { journal = &j; }
    void OnDestroy() override {
        if (journal) journal->Note("Leaver gone");
    }
    Journal* journal = nullptr;
};
BV_REFLECT(Leaver) {}
const bool kLeaverInjectable = RegisterInjectable<Leaver>();

// Takes the clock when the build has one.
class Maybe {
public:
    // Optional marks a service that may be missing. Get gives the bound instance or null, where a
    // plain reference parameter would make the injection fail.
    void Construct(Optional<IClock> c, Optional<IName> n) {
        clock = c.Get();
        name = n.Get();
    }
    IClock* clock = nullptr;
    // Starts as a non-null marker that is never followed. If it began as null, the test could not
    // tell that Construct had run and stored a null.
    IName* name = reinterpret_cast<IName*>(1);
};

// Refuses to be served: it needs what nothing binds.
class Unserved : public engine::Component {
    BV_COMPONENT(Unserved, engine::Component)
public:
    void Construct(IName&) {}
};
BV_REFLECT(Unserved) {}
const bool kUnservedInjectable = RegisterInjectable<Unserved>();

} // namespace

// The world takes the container over and destroys it after its objects. A component can therefore
// still write to the journal in OnDestroy, which gives the order Leaver gone, Journal gone.
TEST_F(ContainerTest, TheApplicationContainerIsTheEnginesAndOutlivesItsObjects) {
    StartEngine();
    EXPECT_EQ(Container::Application(), nullptr);
    auto made = std::make_unique<Container>();
    made->Bind<Journal>();
    // The pointer is moved away here, so the returned reference is the way to go on using the
    // container. It is valid until the engine is reset below.
    Container& c = Container::SetApplication(World(), std::move(made));
    c.Build();
    EXPECT_EQ(Container::Application(), &c);
    engine::Object::Create("Leaver")->AddComponent<Leaver>();
    InjectSelf(*World().FindObjectOfType<Leaver>());
    engineInstance.reset();
    EXPECT_EQ(g.order, (std::vector<std::string>{"Leaver gone", "Journal gone"}));
    EXPECT_EQ(Container::Application(), nullptr);
}

// The component that can't be served stands first in the scene on purpose: if its error ended the
// work, the two after it would be left without a clock.
TEST_F(ContainerTest, ScenesMadeActiveAreInjectedBeforeAnythingInThemWakes) {
    assets.Write("scenes/A.json", R"({"name": "A", "objects": [
        {"name": "First", "components": [{"type": "Unserved"}]},
        {"name": "Needs", "components": [{"type": "Needy"}]},
        {"name": "Inactive", "active": false, "components": [{"type": "Needy"}]}]})");
    StartEngine();
    auto made = std::make_unique<Container>();
    made->Bind<Clock>().As<IClock>();
    Container& c = Container::SetApplication(World(), std::move(made));
    c.Build();
    enginetest::LogCapture log;
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("A")) << engineInstance->Scenes().LastError();
    Needy* needy = World().Find("/Needs")->GetComponent<Needy>();
    EXPECT_TRUE(needy->clockAtAwake) << "injected though its Awake asks for nothing";
    // This object is inactive and has not woken, yet it is served with the rest, so activating it
    // later needs no further step.
    EXPECT_EQ(World().Find("/Inactive")->GetComponent<Needy>()->clock, &c.Resolve<IClock>());
    // What can't be served is reported with its object, and the rest of the scene still loads.
    EXPECT_TRUE(log.HasError("/First (Unserved): Nothing is bound as (anonymous namespace)::IName")) << log.errors[0];
}

TEST_F(ContainerTest, AnOptionalParameterIsNullWhenNothingIsBound) {
    StartEngine();
    Container c;
    c.Bind<Clock>().As<IClock>();
    c.Build();
    Maybe m;
    c.Inject(m);
    EXPECT_EQ(m.clock, &c.Resolve<IClock>());
    EXPECT_EQ(m.name, nullptr);
}

// Application() answers for the newest living engine and does not fall back to an older one that
// has a container. Each world keeps its own, which Context reaches directly at any time.
TEST_F(ContainerTest, TwoEnginesHoldTheirOwnApplicationContainers) {
    StartEngine();
    engine::World& first = World();
    Container& a = Container::SetApplication(first, std::make_unique<Container>());
    {
        engine::EngineOptions o;
        o.assetsRoot = assets.Path();
        o.headless = true;
        engine::Engine second(o, {});
        EXPECT_EQ(Container::Application(), nullptr) << "the newer engine has none of its own yet";
        Container& b = Container::SetApplication(second.GetWorld(), std::make_unique<Container>());
        EXPECT_EQ(Container::Application(), &b);
        EXPECT_EQ(first.Context<Container>(), &a);
    }
    // The second engine ended with the block above, so the first one's container is the current
    // one again.
    EXPECT_EQ(Container::Application(), &a);
}
