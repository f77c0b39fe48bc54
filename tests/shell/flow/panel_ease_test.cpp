// Pop-ups ease in when shown and out when hidden: the ease ends in the panel's own state, a hidden
// panel is hidden at once (nothing waits for it, no tap reaches it) while a copy of its look fades
// where it stood and then goes.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "shell/presentation/PanelEase.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace app;
using engine::Object;

namespace {

class PanelEaseTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The panel starts hidden, so each test triggers the first showing itself. "content" names
        // the child that is scaled, while the fade covers the whole panel. The card has a button
        // so the test can tell whether the closing copy drops it.
        assets.Write("scenes/S.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [{"name": "Panel", "active": false,
            "components": [{"type": "Image"}, {"type": "PanelEase", "duration": 0.25, "fromScale": 0.8, "content": "Card"}],
            "children": [{"name": "Card", "rect": {"sizeDelta": [400, 300]},
              "components": [{"type": "Image"}, {"type": "Button", "onClick": []}],
              "children": [{"name": "Label", "components": [{"type": "Text", "text": "Hello"}]}]}]}]}]})");
        StartEngine();
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("S")) << engineInstance->Scenes().LastError();
        panel = World().Find("/Canvas/Panel");
        ASSERT_NE(panel, nullptr);
        ease = panel->GetComponent<PanelEase>();
        card = panel->FindChild("Card");
        // Pop-ups also show over a paused game.
        engine::Time::SetTimeScale(0);
    }
    void TearDown() override {
        // The time scale outlives the fixture's objects, so it is put back before the engine is
        // torn down and later tests do not run with time stopped.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // The scene data gives the panel no CanvasGroup, so one must have been added before this is
    // called. The tests read it only after showing the panel.
    float Alpha() const { return panel->GetComponent<engine::CanvasGroup>()->alpha; }
    Object* panel = nullptr;
    Object* card = nullptr;
    PanelEase* ease = nullptr;
};

TEST_F(PanelEaseTest, ShowingEasesInToThePanelsOwnLook) {
    panel->SetActive(true);
    EXPECT_TRUE(ease->Opening());
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FLOAT_EQ(card->localScale.x, 0.8f);
    // The two runs of frames together must cover the 0.25 second duration, although the time scale
    // is 0: the ease runs on unscaled time.
    Frames(8); // about half way
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), 1);
    EXPECT_GT(card->localScale.x, 0.8f);
    Frames(8);
    EXPECT_FALSE(ease->Opening()) << "a quarter of a second";
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(card->localScale.x, 1);
    EXPECT_FLOAT_EQ(card->localScale.y, 1);
    EXPECT_FLOAT_EQ(panel->localScale.x, 1) << "only the card grows";
}

TEST_F(PanelEaseTest, HidingHidesAtOnceAndACopyOfItsLookEasesOut) {
    panel->SetActive(true);
    Frames(4); // hidden while it still eases in
    panel->SetActive(false);
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "hidden at once";
    // The ease was cut short, so alpha and scale were part way. They are restored on hiding, since
    // a later showing would otherwise take the half-faded values as the panel's own look.
    EXPECT_FLOAT_EQ(Alpha(), 1) << "the next showing starts from the panel's own look";
    EXPECT_FLOAT_EQ(card->localScale.x, 1);

    Object* closing = ease->Closing();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->Name(), "Panel(Closing)");
    EXPECT_EQ(closing->Parent(), panel->Parent());
    EXPECT_EQ(closing->SiblingIndex(), panel->SiblingIndex() + 1) << "where the panel stood";
    EXPECT_TRUE(closing->ActiveInHierarchy());
    EXPECT_EQ(World().Find("/Canvas/Panel(Closing)/Card(Closing)/Label(Closing)")->GetComponent<engine::Text>()->text,
              "Hello");
    EXPECT_EQ(closing->GetComponentsInChildren<engine::Button>(true).size(), 0u) << "the copy takes no taps";
    EXPECT_EQ(closing->GetComponentsInChildren<PanelEase>(true).size(), 0u);
    auto* group = closing->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksRaycasts);

    // Taken from the copy and not assumed to be 1, because the panel was hidden while still easing
    // in.
    const float startAlpha = group->alpha;
    Frames(8);
    EXPECT_LT(group->alpha, startAlpha) << "fading";
    EXPECT_LT(closing->FindChild("Card(Closing)")->localScale.x, 1) << "shrinking";
    Frames(10);
    // The copy is destroyed by now, so closing and group must not be used from here on; the check
    // asks the component and the scene instead.
    EXPECT_EQ(ease->Closing(), nullptr) << "gone after the ease";
    EXPECT_EQ(World().Find("/Canvas/Panel(Closing)"), nullptr);

    panel->SetActive(true);
    Frames(16);
    EXPECT_FLOAT_EQ(Alpha(), 1) << "and it shows again as before";
}

TEST_F(PanelEaseTest, APanelThatGoesWithItsScreenLeavesNoCopy) {
    panel->SetActive(true);
    Frames(16);
    // Hides the parent, so the panel's own active flag stays set and it disappears only through
    // the hierarchy. That difference is what must keep a copy from being made.
    panel->Parent()->SetActive(false);
    EXPECT_EQ(ease->Closing(), nullptr);
    EXPECT_EQ(World().Find("/Canvas/Panel(Closing)"), nullptr);
}

} // namespace
