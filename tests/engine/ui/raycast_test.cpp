/*
 * Asks which images lie under a screen point and in what order. Small overlapping hierarchies are
 * built around the canvas centre (540, 960), and points are chosen so that a known set of images
 * covers them. The hit list runs from front to back, so its first entry is what a touch would land
 * on.
 */
#include "UiFixture.h"
#include "engine/ui/UiSystem.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

class Raycast : public uitest::UiTest {
protected:
    // Gives the object in front at the point, or null when nothing is hit, so tests can state a
    // miss as plainly as a hit.
    Object* Top(Vec2 p) {
        const auto hits = RaycastUi(World(), p);
        return hits.empty() ? nullptr : hits.front()->GetObject();
    }
};

TEST_F(Raycast, FrontMostFirstAcrossSiblingsChildrenAndCanvases) {
    StartWithCanvas();
    Image* back = AddImage("Back", canvas, {0, 0}, {400, 400});
    Image* front = AddImage("Front", canvas, {0, 0}, {200, 200});
    Image* badge = AddImage("Badge", back->GetObject(), {150, 150}, {50, 50});
    const Vec2 centre{540, 960};
    const auto hits = RaycastUi(World(), centre);
    // The badge is left out: it is 50x50 and centred 150 units up and right of this point.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], front) << "a later sibling is drawn over an earlier one";
    EXPECT_EQ(hits[1], back);
    // This point is inside the 400x400 back image but outside the 200x200 front one, so only the
    // back image and its child compete.
    EXPECT_EQ(Top({540 + 150, 960 + 150}), badge->GetObject()) << "a child is drawn over its parent";
    EXPECT_EQ(Top({10, 10}), nullptr);

    // A canvas sorted above wins wherever it has something; one sorted below never covers.
    Object* overlay = Object::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    overlay->AddComponent<CanvasScaler>();
    Image* popup = AddImage("Popup", overlay, {0, 0}, {100, 100});
    Object* under = Object::Create("Under");
    under->AddComponent<Canvas>()->sortingOrder = -1;
    AddImage("Backdrop", under, {0, 0}, {1080, 1920});
    EXPECT_EQ(Top(centre), popup->GetObject());
    // At 90 units from the centre the popup, which reaches 50, is missed, while the front image
    // reaches 100.
    EXPECT_EQ(Top({540 + 90, 960}), front->GetObject());
    Object* corner = Top({10, 10});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Name(), "Backdrop");
}

TEST_F(Raycast, SkipsWhatCannotCatchHits) {
    struct Case {
        const char* name;
        std::function<void(Image* front)> change;
    };
    const Case cases[] = {
        {"inactive object", [](Image* f) { f->GetObject()->SetActive(false); }},
        {"inactive parent", [](Image* f) { f->GetObject()->Parent()->SetActive(false); }},
        {"disabled image", [](Image* f) { f->SetEnabled(false); }},
        {"raycastTarget false", [](Image* f) { f->raycastTarget = false; }},
        {"group that does not block",
         [](Image* f) { f->GetObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"parent group that does not block",
         [](Image* f) { f->GetObject()->Parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
    };
    for (const Case& c : cases) {
        StartWithCanvas();
        Image* back = AddImage("Back", canvas, {0, 0}, {400, 400});
        // Holds no image, so it cannot be hit itself. It gives the front image a parent of its
        // own; changing that parent leaves the back image alone.
        RectTransform* holder = AddStretched("Holder", canvas);
        Image* front = AddImage("Front", holder->GetObject(), {0, 0}, {200, 200});
        // Shows that the front image was hit before the change, so the later miss is caused by the
        // change.
        ASSERT_EQ(Top({540, 960}), front->GetObject()) << c.name;
        c.change(front);
        EXPECT_EQ(Top({540, 960}), back->GetObject()) << c.name;
    }
    // A group that is transparent or not interactable still blocks.
    StartWithCanvas();
    AddImage("Back", canvas, {0, 0}, {400, 400});
    Image* front = AddImage("Front", canvas, {0, 0}, {200, 200});
    auto* group = front->GetObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    EXPECT_EQ(Top({540, 960}), front->GetObject());
}

TEST_F(Raycast, RectMask2DClipsHitsOfItsChildren) {
    StartWithCanvas();
    Image* view = AddImage("View", canvas, {0, 0}, {200, 200});
    view->GetObject()->AddComponent<RectMask2D>();
    // A long row inside the view, sticking out on the right.
    Image* row = AddImage("Row", view->GetObject(), {200, 0}, {600, 50});
    EXPECT_EQ(Top({540 + 50, 960}), row->GetObject()) << "inside the view";
    EXPECT_EQ(Top({540 + 300, 960}), nullptr) << "outside the view the row is not there";
    view->GetObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(Top({540 + 300, 960}), row->GetObject());
}
