// The engine's screens: joining under a type and its offered interfaces, one screen per type, lookups
// that read null once a screen is gone, and screens of a scene that find each other whatever the
// order they wake in.
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "services/container/Container.h"
#include "services/container/ScreenHub.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace services;

namespace {

class IAnswer {
public:
    virtual ~IAnswer() = default;
    virtual int Answer() = 0;
};
class ISecond {
public:
    virtual ~ISecond() = default;
    virtual int Second() = 0;
};

// A screen answering two interfaces; the second base sits at an offset from the object.
class Answerer : public engine::Component, public IAnswer, public ISecond {
    BV_COMPONENT(Answerer, engine::Component)
public:
    // InjectSelf runs this, so joined holds the hub's verdict: true when the place for Answerer
    // was free, false when another one holds it.
    void Construct(ScreenHub& screens) { joined = screens.Join(*this); }
    int Answer() override { return 42; }
    int Second() override { return 2; }
    bool joined = false;
};
BV_REFLECT(Answerer) {}

// Asks for the answer as it wakes, which is where an order of waking would show.
class Asker : public engine::Component {
    BV_COMPONENT(Asker, engine::Component)
public:
    // Only stores the hub. The lookup waits for Awake, where the result depends on which objects
    // have woken.
    void Construct(ScreenHub& screens) { _screens = &screens; }
    void Awake() override {
        // Has to come first: it runs Construct, and without it _screens is still null and the
        // answer stays 0.
        InjectSelf(*this);
        IAnswer* a = _screens ? _screens->Find<IAnswer>() : nullptr;
        // Zero covers both a missing hub and a missing screen, so either failure shows as a
        // mismatch with 42.
        answerAtAwake = a ? a->Answer() : 0;
    }
    int answerAtAwake = 0;

private:
    ScreenHub* _screens = nullptr;
};
BV_REFLECT(Asker) {}

class Screens : public enginetest::EngineTest {
protected:
    // The order matters: the engine must run before World() is used, ScreenHub is bound before
    // Build, and both types are offered before a test creates or loads a screen.
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine();
        auto made = std::make_unique<Container>();
        made->Bind<ScreenHub>();
        // Ownership moves into SetApplication, so the fixture keeps only a plain pointer to the
        // container it returns.
        container = &Container::SetApplication(World(), std::move(made));
        container->Build();
        hub = &container->Resolve<ScreenHub>();
        hub->Offer<Answerer, IAnswer, ISecond>();
        hub->Offer<Asker>();
    }
    Answerer* NewAnswerer() { return engine::Object::Create("Answerer")->AddComponent<Answerer>(); }
    Container* container = nullptr;
    ScreenHub* hub = nullptr;
};

} // namespace

TEST_F(Screens, AScreenIsFoundUnderItsTypeAndWhatItOffersUntilItIsGone) {
    EXPECT_EQ(hub->Find<IAnswer>(), nullptr);
    Answerer* first = NewAnswerer();
    InjectSelf(*first);
    ASSERT_TRUE(first->joined);
    EXPECT_EQ(hub->Find<Answerer>(), first);
    // The cast gives the address of the IAnswer part, so this also checks that the hub returns an
    // adjusted pointer rather than the bare object address.
    EXPECT_EQ(hub->Find<IAnswer>(), static_cast<IAnswer*>(first));
    EXPECT_EQ(hub->Find<ISecond>()->Second(), 2);
    EXPECT_EQ(CurrentScreen<Answerer>(), first);

    Answerer* second = NewAnswerer();
    InjectSelf(*second);
    EXPECT_FALSE(second->joined) << "one screen of a type at a time";
    EXPECT_EQ(hub->Find<IAnswer>(), static_cast<IAnswer*>(first));

    // Leave is not called here; destroying the object alone must empty its place.
    engine::DestroyImmediate(first->GetObject());
    EXPECT_EQ(hub->Find<IAnswer>(), nullptr) << "nothing reaches a destroyed screen";
    // Construct already ran for second and was refused, so it has to join again by hand; its
    // joined flag stays false.
    EXPECT_TRUE(hub->Join(*second)) << "its place is free again";
    EXPECT_EQ(hub->Find<ISecond>(), static_cast<ISecond*>(second));
    hub->Leave(*second);
    EXPECT_EQ(hub->Find<Answerer>(), nullptr);
}

TEST_F(Screens, TheScreensOfASceneFindEachOtherWhateverOrderTheyWakeIn) {
    assets.Write("scenes/AskFirst.json", R"({"name": "AskFirst", "objects": [
        {"name": "Asker", "components": [{"type": "Asker"}]},
        {"name": "Answerer", "components": [{"type": "Answerer"}]}]})");
    assets.Write("scenes/AnswerFirst.json", R"({"name": "AnswerFirst", "objects": [
        {"name": "Answerer", "components": [{"type": "Answerer"}]},
        {"name": "Asker", "components": [{"type": "Asker"}]}]})");
    // AskFirst comes round again so that both orders also load over a scene that already had its
    // own Answerer.
    for (const char* scene : {"AskFirst", "AnswerFirst", "AskFirst"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engineInstance->Scenes().LoadNow(scene)) << engineInstance->Scenes().LastError();
        // In AskFirst the Asker is listed before the Answerer, which unlike Asker has no Awake
        // that injects itself, and the lookup must still reach it.
        EXPECT_EQ(World().Find("/Asker")->GetComponent<Asker>()->answerAtAwake, 42);
        EXPECT_EQ(hub->Find<Answerer>(), World().Find("/Answerer")->GetComponent<Answerer>())
            << "the screen of the scene before has gone with it";
    }
}
