/*
 * Checks the arithmetic that turns screen size, anchors, pivots, offsets and scales into
 * rectangles. The scaler turns the screen into canvas units, rectangles are resolved in those
 * units from parent to child, and the grid then places its children inside one such rectangle.
 * Tables hold hand-computed results, and the loops below them build a small hierarchy for a row,
 * compare, and move on. Coordinates grow to the right and upwards, with x and y of a rectangle at
 * its lower left corner.
 */
#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// Compares the four numbers separately, so a failure shows which side is off. The tolerance
// absorbs float rounding, and the label names the table row being checked.
void ExpectRect(RectF actual, RectF expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-3f) << what;
    EXPECT_NEAR(actual.h, expected.h, 1e-3f) << what;
}

} // namespace

class Layout : public uitest::UiTest {};

// Matching blends the two ratios by multiplying powers of them, not by averaging: half way between
// 1 and 1.25 is sqrt(1 * 1.25), about 1.118, where a plain average would give 1.125. Expand takes
// the smaller ratio and Shrink the larger.
TEST(CanvasScalerTest, ScaleFactorForReferenceOnPhoneAndTabletScreens) {
    struct Case {
        const char* name;
        Vec2i screen;
        ScreenMatchMode mode;
        // The tablet rows for Expand and Shrink set 0.7 here to show that those modes ignore it. A
        // value of 3 gives the same result as 1, and an empty screen gives scale 1 instead of 0.
        float match;
        float expected;
    };
    // Reference 1080x1920. 1080x2400: width ratio 1, height ratio 1.25. 1536x2048: 1.4222, 1.0667.
    const Case cases[] = {
        {"tall phone, match width", {1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
        {"tall phone, half way", {1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
        {"tall phone, match height", {1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 1, 1.25f},
        {"tall phone, expand", {1080, 2400}, ScreenMatchMode::Expand, 0, 1},
        {"tall phone, shrink", {1080, 2400}, ScreenMatchMode::Shrink, 0, 1.25f},
        {"tablet, match width", {1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 0, 1536.f / 1080},
        {"tablet, half way",
         {1536, 2048},
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         std::sqrt(1536.f / 1080 * 2048.f / 1920)},
        {"tablet, match height", {1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 1, 2048.f / 1920},
        {"tablet, expand", {1536, 2048}, ScreenMatchMode::Expand, 0.7f, 2048.f / 1920},
        {"tablet, shrink", {1536, 2048}, ScreenMatchMode::Shrink, 0.7f, 1536.f / 1080},
        {"match beyond 1 is 1", {1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 3, 2048.f / 1920},
        {"no screen yet", {0, 0}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
    };
    // ScaleFor gets the screen as an argument, so a detached object is enough and no engine has to
    // be started.
    for (const Case& c : cases) {
        auto holder = Object::CreateDetached("Canvas");
        auto* scaler = holder->AddComponent<CanvasScaler>();
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.screen), c.expected, 1e-4f) << c.name;
    }
    auto holder = Object::CreateDetached("Canvas");
    auto* fixed = holder->AddComponent<CanvasScaler>();
    fixed->uiScaleMode = ScaleMode::ConstantPixelSize;
    fixed->scaleFactor = 2;
    EXPECT_FLOAT_EQ(fixed->ScaleFor({1536, 2048}), 2) << "constant pixel size ignores the screen";
}

// Dividing the screen by the scale gives the canvas size. Matching height on 1080x2400 gives scale
// 2400 / 1920 = 1.25, so the width is 1080 / 1.25 = 864. Matching width gives scale 1 and leaves
// the height at 2400.
TEST_F(Layout, CanvasSizeIsTheScreenInCanvasUnits) {
    StartWithCanvas({1080, 2400});
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    const Vec2 size = canvas->GetComponent<Canvas>()->Size();
    EXPECT_NEAR(size.x, 864, 1e-2f);
    EXPECT_NEAR(size.y, 1920, 1e-2f) << "matching height keeps the reference height";
    // Size follows the changed setting at once; no frame runs before the next check.
    scaler->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->Size().y, 2400, 1e-2f);
}

TEST_F(Layout, RectanglesFromAnchorsPivotPositionSizeAndScales) {
    // Canvas 1080x1920 on a 540x960 screen: half a pixel per canvas unit. The panel is 400x200
    // with its centre at (640, 1010): canvas rectangle {440, 910, 400, 200}.
    StartWithCanvas({540, 960});
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        // Local scales of the child and of the panel. Each acts about the pivot of its own
        // rectangle, so a parent scale also shrinks the child's distance from the anchor.
        float selfScale, parentScale;
        // For the centre anchor: the anchor point (640, 1010) plus the position (10, -20) is (650,
        // 990), and taking off half of 50x40 gives the corner (625, 970). Where the anchors are
        // apart, the size is added to the anchored span: 400 - 40 = 360 wide and 200 - 60 = 140
        // high for the insets.
        RectF expected; // canvas units
        // What Size() reports: the rectangle before its own or its parent's scale, so 50x40 stays
        // 50x40 even where the canvas rectangle is 100x80 or 25x20.
        Vec2 unscaledSize;
    };
    const Case cases[] = {
        {"centre anchor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {50, 40}, 1, 1, {625, 970, 50, 40}, {50, 40}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {5, -5},
         {100, 50},
         1,
         1,
         {445, 1055, 100, 50},
         {100, 50}},
        {"pivot bottom-right",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {0, 0},
         {100, 100},
         1,
         1,
         {540, 1010, 100, 100},
         {100, 100}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, 1, {440, 910, 400, 200}, {400, 200}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-10, -10},
         {-40, -60},
         1,
         1,
         {450, 930, 360, 140},
         {360, 140}},
        {"stretched across, fixed height",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {0, 0},
         {-20, 60},
         1,
         1,
         {450, 980, 380, 60},
         {380, 60}},
        {"own scale about the pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, -20},
         {50, 40},
         2,
         1,
         {600, 950, 100, 80},
         {50, 40}},
        {"own scale about a corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {50, 40},
         2,
         1,
         {440, 910, 100, 80},
         {50, 40}},
        // The panel scaled by 0.5 about its centre: {540, 960, 200, 100}.
        {"scaled parent, centre anchor",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, -20},
         {50, 40},
         1,
         .5f,
         {632.5f, 990, 25, 20},
         {50, 40}},
        {"scaled parent, stretched with insets",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-10, -10},
         {-40, -60},
         1,
         .5f,
         {545, 970, 180, 70},
         {360, 140}},
    };
    for (const Case& c : cases) {
        // The canvas centre (540, 960) plus (100, 50) puts the panel's centre at (640, 1010).
        RectTransform* panel = AddRect("Panel", canvas, {.5f, .5f}, {.5f, .5f}, {100, 50}, {400, 200});
        panel->GetObject()->localScale = {c.parentScale, c.parentScale, 1};
        RectTransform* rt = AddRect("Child", panel->GetObject(), c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
        rt->GetObject()->localScale = {c.selfScale, c.selfScale, 1};
        // With the parent at half scale, the child's offset (10, -20) becomes (5, -10), so its
        // centre is (645, 1000). Half of the scaled 25x20 size leads to the corner (632.5, 990).
        ExpectRect(rt->CanvasRect(), c.expected, c.name);
        const RectF e = c.expected;
        // The screen rectangle is the canvas rectangle times the canvas scale, here 540 / 1080 =
        // 0.5.
        ExpectRect(rt->ScreenRect(), {e.x / 2, e.y / 2, e.w / 2, e.h / 2}, std::string(c.name) + " on screen");
        EXPECT_NEAR(rt->Size().x, c.unscaledSize.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->Size().y, c.unscaledSize.y, 1e-3f) << c.name;
        // Removes the child along with the panel, so the next row starts from an empty canvas.
        DestroyImmediate(panel->GetObject());
    }
}

// Offsets describe the same rectangle as position and size do, seen from its corners. In the third
// row both anchors are at the panel's centre (400, 400), so offsets (-50, -10) and (70, 30) give
// corners (350, 390) and (470, 430). That is a size of 120x40, and with pivot (0.25, 0.75) a
// position of (-20, 20).
TEST_F(Layout, OffsetsAreTheCornersDistancesFromTheAnchorsAndRoundTrip) {
    StartWithCanvas();
    RectTransform* panel = AddRect("Panel", canvas, {0, 0}, {0, 0}, {200, 300}, {400, 200}, {0, 0});
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {.5f, .5f}, {10, 20}, {-30, -40}},
        {{0, 0}, {1, 1}, {0, 1}, {-5, 0}, {5, 0}},
        {{.5f, .5f}, {.5f, .5f}, {.25f, .75f}, {-50, -10}, {70, 30}},
        {{0, 1}, {1, 1}, {.5f, 1}, {0, -120}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The position and size given here are arbitrary; the two setters below must replace them
        // completely, whatever they were.
        RectTransform* rt = AddRect("Child", panel->GetObject(), c.anchorMin, c.anchorMax, {3, 4}, {7, 8}, c.pivot);
        rt->SetOffsetMin(c.offsetMin);
        rt->SetOffsetMax(c.offsetMax);
        EXPECT_EQ(rt->OffsetMin(), c.offsetMin);
        EXPECT_EQ(rt->OffsetMax(), c.offsetMax);
        // The corners sit at the anchor corners plus the offsets, whatever the pivot.
        const RectF p = panel->CanvasRect();
        // Offsets that merely read back could still be wrong together, so the resolved rectangle
        // is checked against the anchors as well.
        const RectF r = rt->CanvasRect();
        EXPECT_NEAR(r.x, p.x + p.w * c.anchorMin.x + c.offsetMin.x, 1e-3f);
        EXPECT_NEAR(r.y, p.y + p.h * c.anchorMin.y + c.offsetMin.y, 1e-3f);
        EXPECT_NEAR(r.x + r.w, p.x + p.w * c.anchorMax.x + c.offsetMax.x, 1e-3f);
        EXPECT_NEAR(r.y + r.h, p.y + p.h * c.anchorMax.y + c.offsetMax.y, 1e-3f);
        // Setting one side leaves the other where it was.
        rt->SetOffsetMin(c.offsetMin + Vec2{1, 2});
        // Moving the lower left corner has to change both position and size, or the opposite
        // corner would shift with it.
        EXPECT_EQ(rt->OffsetMax(), c.offsetMax);
        DestroyImmediate(rt->GetObject());
    }
}

TEST_F(Layout, CanvasObjectWithoutRectangleIsTheParentOfItsChildren) {
    // Scenes often give the canvas object no "rect": its children still lay out on the canvas,
    // and their size agrees with their rectangle. The object holding the canvas lays nothing out.
    StartEngine();
    Object* holder = Object::Create("Holder");
    // The tiny 10x10 rectangle is there to be ignored. If the lookup went on past the canvas to
    // this object, the stretched child would come out with a negative width of 10 - 40.
    holder->AddComponent<RectTransform>()->sizeDelta = {10, 10};
    Object* c = Object::Create("Canvas", holder);
    c->AddComponent<Canvas>();
    c->AddComponent<CanvasScaler>();
    // Insets of 20 and 10 on both sides leave 1080 - 40 = 1040 by 1920 - 20 = 1900.
    RectTransform* full = AddStretched("Full", c, {20, 10});
    RectTransform* inner = AddStretched("Inner", full->GetObject());
    ExpectRect(full->CanvasRect(), {20, 10, 1040, 1900}, "stretched child of the canvas");
    EXPECT_EQ(full->Size(), (Vec2{1040, 1900}));
    // The grandchild has no insets, so it must match its parent; this shows that the canvas size
    // passes down through more than one level.
    EXPECT_EQ(inner->Size(), (Vec2{1040, 1900}));
    ExpectRect(inner->CanvasRect(), {20, 10, 1040, 1900}, "grandchild");
}

TEST_F(Layout, RectFromSceneFile) {
    assets.Write("scenes/Ui.json", R"({"name": "Ui", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "matchWidthOrHeight": 0}],
         "children": [
            {"name": "TopBar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                        "anchoredPosition": [0, -20], "sizeDelta": [-40, 160]},
             "components": [{"type": "Image", "color": "#336699"}]}]}]})");
    StartEngine();
    // With width matching, this screen has scale 1, so the canvas is 1080x2400 units.
    engineInstance->SetScreenSize({1080, 2400});
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Ui")) << engineInstance->Scenes().LastError();
    auto* bar = World().Find("/Canvas/TopBar")->GetComponent<RectTransform>();
    // The bar hangs from the top edge: its top is at 2400 - 20 = 2380 and its bottom 160 lower, at
    // 2220. Its width is 1080 - 40, which leaves 20 on either side.
    ExpectRect(bar->CanvasRect(), {20, 2400 - 20 - 160, 1040, 160}, "top bar on a tall phone");
}

// Cells fill rows from the top in sibling order; the rows and a short last row stand centred; a staggered
// grid alternates full and one-short rows; hidden children take no cell.
TEST_F(Layout, GridLinesUpActiveChildrenInCentredRows) {
    struct Case {
        const char* name;
        int columns, children;
        // Makes the second of two neighbouring rows one cell shorter. Six children in three
        // columns then fall into rows of 3, 2 and the remaining 1. With a single column the short
        // row still holds one cell, as the "one column" case shows.
        bool stagger;
        std::vector<Vec2> expected; // centres relative to the grid's centre
    };
    // Neighbouring centres are one cell apart, 100 across and 80 down. Two columns therefore sit
    // at x = -50 and 50, and two rows at y = 40 and -40.
    const Case cases[] = {
        {"two full rows", 2, 4, false, {{-50, 40}, {50, 40}, {-50, -40}, {50, -40}}},
        {"short last row centred", 3, 4, false, {{-100, 40}, {0, 40}, {100, 40}, {0, -40}}},
        {"honeycomb", 3, 6, true, {{-100, 80}, {0, 80}, {100, 80}, {-50, 0}, {50, 0}, {0, -80}}},
        {"one column", 1, 2, true, {{0, 40}, {0, -40}}},
        {"nothing to lay out", 2, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithCanvas();
        RectTransform* grid = AddRect("Grid", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
        auto* layout = grid->GetObject()->AddComponent<GridLayoutGroup>();
        layout->columns = c.columns;
        layout->cellSize = {100, 80};
        layout->stagger = c.stagger;
        // Added before the cells on purpose: if an inactive child took a cell, the children after
        // it would be shifted and the comparison would fail.
        Object::Create("Hidden", grid->GetObject())->SetActive(false);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < c.children; ++i)
            cells.push_back(AddRect("Cell", grid->GetObject(), {0, 0}, {0, 0}, {7, 7}, {90, 70}, {0, 0}));
        // Called directly, so the result does not depend on a frame having run. The cells start in
        // a corner at (7, 7) with a corner pivot, and Arrange must centre them regardless.
        layout->Arrange();
        const RectF g = grid->CanvasRect();
        for (size_t i = 0; i < cells.size(); ++i) {
            const RectF r = cells[i]->CanvasRect();
            // Compares centres, since the 90x70 children are smaller than the 100x80 cells and
            // their corners do not coincide.
            EXPECT_NEAR(r.x + r.w / 2 - (g.x + g.w / 2), c.expected[i].x, 1e-3f) << i;
            EXPECT_NEAR(r.y + r.h / 2 - (g.y + g.h / 2), c.expected[i].y, 1e-3f) << i;
            EXPECT_EQ(r.w, 90) << "a cell keeps its child's size";
        }
    }
}
