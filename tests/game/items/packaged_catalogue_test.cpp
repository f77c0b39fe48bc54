// The packaged catalogue seen as a child sees it: on a phone, a tall phone and a tablet, every
// group's close-up shows what its items are worn on between the dress-up screen's top bar and its
// browser, clear of the round buttons at its sides; a hat hides the hair over its crown and keeps the
// hair under it; each tab and tile shows a picture of its own.
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/EquippableItem.h"
#include "game/items/EquippableItemGroup.h"
#include "game/items/Hidden.h"
#include "game/items/IconIrises.h"
#include "game/items/Slot.h"
#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using namespace game;

namespace {

// Canvas units (1080 x 1920 reference, the canvas grows with the smaller ratio) the dress-up screen's
// UI covers, from the screen edge each is anchored to: the top bar under the tallest banner (the
// in-house one, 168), the group strip with the item tiles, and the round buttons at the sides.
constexpr float kBanner = 168.f;
constexpr float kTopBar = kBanner + 40.f + 180.f;
constexpr float kBrowser = 470.f;

enum class Edge { TopLeft, TopRight, BottomRight };
struct SideButton {
    const char* name;
    Edge edge;
    float side0, side1; // from the left or right edge
    float end0, end1;   // from the top or bottom edge
};
constexpr SideButton kSideButtons[] = {
    {"the camera button", Edge::TopLeft, 20, 170, kTopBar - 15, kTopBar + 155},
    {"the parents' and consent buttons", Edge::TopRight, 20, 170, kTopBar - 15, kTopBar + 155},
    {"the shuffle and undo buttons", Edge::BottomRight, 30, 180, kBrowser - 10 + 220, kBrowser - 10 + 540},
    {"the colour button", Edge::BottomRight, 30, 198, 480, 648},
};

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Vec2 min, Vec2 size) {
        x0 = std::min(x0, min.x);
        y0 = std::min(y0, min.y);
        x1 = std::max(x1, min.x + size.x);
        y1 = std::max(y1, min.y + size.y);
    }
    [[nodiscard]] bool Empty() const { return x1 < x0; }
};

class PackagedCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        const auto data = std::filesystem::temp_directory_path() / "bv-packaged-catalogue";
        std::filesystem::create_directories(data);
        engineInstance = enginetest::PackagedGameEngine(enginetest::HeadlessPlatform(270, 480), data.string());
        catalogue = Catalogue::Load(engineInstance->GetResources());
        ASSERT_TRUE(catalogue);
    }
    std::unique_ptr<Engine> engineInstance;
    std::unique_ptr<Catalogue> catalogue;
};

static bool Fills(const EquippableItem& item, Slot a, Slot b) {
    for (Slot s : item.neededSlots)
        if (s == a || s == b) return true;
    return false;
}

TEST_F(PackagedCatalogue, EveryGroupShowsItsItemsBetweenTheBarsAndClearOfTheSideButtonsOnEveryScreen) {
    const struct { int w, h; } screens[] = {{1080, 1920}, {1080, 2400}, {1536, 2048}};
    // Slack for anti-aliased edges, in world units.
    constexpr float kSlack = 0.05f;
    int framed = 0;
    for (const auto& list : catalogue->Lists()) {
        if (!list) continue;
        for (const auto& groupRef : list->groups) {
            const EquippableItemGroup* group = groupRef.Get();
            if (!group) continue;
            const Object* cameraObject = nullptr;
            for (const auto& child : group->GetObject()->Children())
                if (child->GetComponent<Camera>()) cameraObject = child.get();
            if (!cameraObject) continue;
            Box items;
            // Each item's own art: its children are fills drawn inside it, or long hair falling
            // behind the body below the head the close-up is about.
            for (const auto& ref : group->items) {
                const auto* r = ref ? ref->GetObject()->GetComponent<SpriteRenderer>() : nullptr;
                Vec2 min, size;
                if (r && r->WorldBounds(min, size)) items.Add(min, size);
            }
            if (items.Empty()) continue;
            ++framed;
            const Vec3 at = cameraObject->Position();
            const float s = cameraObject->GetComponent<Camera>()->orthographicSize;
            for (const auto& screen : screens) {
                const float scale = std::min(screen.w / 1080.f, screen.h / 1920.f);
                const float top = at.y + s - 2 * s * kTopBar * scale / screen.h;
                const float bottom = at.y - s + 2 * s * kBrowser * scale / screen.h;
                const float half = s * static_cast<float>(screen.w) / static_cast<float>(screen.h);
                std::ostringstream where;
                where << group->GetObject()->Name() << " at " << screen.w << "x" << screen.h << ": items x " << items.x0
                      << ".." << items.x1 << " y " << items.y0 << ".." << items.y1 << ", shown x " << at.x - half
                      << ".." << at.x + half << " y " << bottom << ".." << top;
                EXPECT_TRUE(items.y1 <= top + kSlack && items.y0 >= bottom - kSlack &&
                            items.x0 >= at.x - half - kSlack && items.x1 <= at.x + half + kSlack)
                    << where.str();
                // World units per canvas unit, and the screen's edges in the world.
                const float unit = 2 * s * scale / screen.h;
                const float left = at.x - half, right = at.x + half, low = at.y - s, high = at.y + s;
                for (const auto& button : kSideButtons) {
                    const float x0 =
                        button.edge == Edge::TopLeft ? left + button.side0 * unit : right - button.side1 * unit;
                    const float x1 =
                        button.edge == Edge::TopLeft ? left + button.side1 * unit : right - button.side0 * unit;
                    const bool fromTop = button.edge != Edge::BottomRight;
                    const float y0 = fromTop ? high - button.end1 * unit : low + button.end0 * unit;
                    const float y1 = fromTop ? high - button.end0 * unit : low + button.end1 * unit;
                    const bool clear = items.x1 <= x0 + kSlack || items.x0 >= x1 - kSlack || items.y1 <= y0 + kSlack ||
                                       items.y0 >= y1 - kSlack;
                    EXPECT_TRUE(clear) << where.str() << ": under " << button.name << " (x " << x0 << ".." << x1
                                       << " y " << y0 << ".." << y1 << ")";
                }
            }
        }
    }
    EXPECT_GT(framed, 0);
}

// What a doll wears on its head, sampled on a grid of world points one sprite pixel apart: the
// opaque parts of some renderers of an item.
class HeadSamples {
public:
    HeadSamples(Vec2 min, Vec2 max) : _min(min), _w(Cells(max.x - min.x)), _h(Cells(max.y - min.y)) {}
    [[nodiscard]] int W() const { return _w; }
    [[nodiscard]] int H() const { return _h; }
    [[nodiscard]] float X(int i) const { return _min.x + static_cast<float>(i) * kStep; }
    // Opaque cells of these renderers, row by row from the bottom.
    [[nodiscard]] std::vector<bool> Opaque(const std::vector<const SpriteRenderer*>& renderers) const {
        std::vector<bool> cells(static_cast<size_t>(_w) * static_cast<size_t>(_h), false);
        for (const SpriteRenderer* r : renderers)
            for (int j = 0; j < _h; ++j)
                for (int i = 0; i < _w; ++i) {
                    int px = 0, py = 0;
                    const Vec2 at{_min.x + static_cast<float>(i) * kStep, _min.y + static_cast<float>(j) * kStep};
                    if (r->WorldToSpritePixel(at, px, py) && r->sprite->AlphaAt(px, py) > 128)
                        cells[static_cast<size_t>(j) * static_cast<size_t>(_w) + static_cast<size_t>(i)] = true;
                }
        return cells;
    }

private:
    static constexpr float kStep = 0.01f;
    static int Cells(float length) { return static_cast<int>(length / kStep) + 1; }
    Vec2 _min;
    int _w, _h;
};

// The sprite renderers of an item's object and its descendants, the object's own one if withRoot.
static void Renderers(const Object& o, bool withRoot, std::vector<const SpriteRenderer*>& out) {
    const auto* r = o.GetComponent<SpriteRenderer>();
    if (r && r->sprite && withRoot) out.push_back(r);
    for (const auto& child : o.Children()) Renderers(*child, true, out);
}
static std::vector<const SpriteRenderer*> Renderers(const Object& root, bool withRoot) {
    std::vector<const SpriteRenderer*> out;
    Renderers(root, withRoot, out);
    return out;
}

// Under a hat the doll keeps the hair that shows below its edge (a cap once left the boy bald), and no
// hair rises above the hat over the head (the boy's spikes poked out of every hat): the hair's front is
// hidden by the hat and its part under the hat stays.
TEST_F(PackagedCatalogue, HatsHideTheHairOverTheirCrownAndKeepTheHairUnderThem) {
    // The head's half width on the rig (120 of 600 view box units, 0.8 px each), in world units.
    constexpr float kHeadHalfWidth = 0.96f;
    constexpr int kSlack = 2; // cells, for anti-aliased edges
    int pairs = 0;
    for (const auto& list : catalogue->Lists()) {
        if (!list) continue;
        std::vector<const EquippableItem*> hairs, hats;
        for (const auto& group : list->groups)
            if (group)
                for (const auto& ref : group->items) {
                    const EquippableItem* item = ref.Get();
                    if (!item) continue;
                    if (Fills(*item, Slot::Girl_Hair, Slot::Man_Hair)) hairs.push_back(item);
                    if (Fills(*item, Slot::Girl_Hat, Slot::Man_Hat) && item->GetObject()->GetComponent<Hiding>())
                        hats.push_back(item);
                }
        for (const EquippableItem* hat : hats) {
            Box box;
            for (const SpriteRenderer* r : Renderers(*hat->GetObject(), true)) {
                Vec2 min, size;
                if (r->WorldBounds(min, size)) box.Add(min, size);
            }
            ASSERT_FALSE(box.Empty()) << hat->GetObject()->Name();
            const HeadSamples grid({box.x0 - 0.5f, box.y0 - 1.0f}, {box.x1 + 0.5f, box.y1 + 1.0f});
            const std::vector<bool> hatCells = grid.Opaque(Renderers(*hat->GetObject(), true));
            const float headX = hat->GetObject()->Position().x;
            // Per column the hat's highest and lowest cell, -1 where the hat has none.
            std::vector<int> hatTop(static_cast<size_t>(grid.W()), -1), hatBottom(hatTop);
            for (int j = 0; j < grid.H(); ++j)
                for (int i = 0; i < grid.W(); ++i)
                    if (hatCells[static_cast<size_t>(j * grid.W() + i)]) {
                        hatTop[static_cast<size_t>(i)] = j;
                        if (hatBottom[static_cast<size_t>(i)] < 0) hatBottom[static_cast<size_t>(i)] = j;
                    }
            for (const EquippableItem* hair : hairs) {
                ++pairs;
                const Object& root = *hair->GetObject();
                bool hidden = false;
                if (const auto* h = root.GetComponent<Hidden>())
                    for (Slot s : h->hiding_slots) hidden = hidden || Fills(*hat, s, s);
                const std::vector<bool> shown = grid.Opaque(Renderers(root, !hidden));
                const std::vector<bool> whole = grid.Opaque(Renderers(root, true));
                int above = 0, lost = 0;
                for (int j = 0; j < grid.H(); ++j)
                    for (int i = 0; i < grid.W(); ++i) {
                        const auto k = static_cast<size_t>(j * grid.W() + i);
                        if (hatCells[k]) continue;
                        const int top = hatTop[static_cast<size_t>(i)], bottom = hatBottom[static_cast<size_t>(i)];
                        if (shown[k] && std::abs(grid.X(i) - headX) <= kHeadHalfWidth && top >= 0 && j > top + kSlack)
                            ++above;
                        if (whole[k] && !shown[k] && j < bottom - kSlack) ++lost;
                    }
                const std::string pair = root.Name() + " under " + hat->GetObject()->Name();
                EXPECT_EQ(above, 0) << pair << ": hair pokes out above the hat";
                EXPECT_EQ(lost, 0) << pair << ": hair below the hat's edge is gone";
            }
        }
    }
    EXPECT_GT(pairs, 0);
}

// The boy's tabs show the boy's pictures, earring tiles a picture of the earrings (their art on the
// doll's canvas is two specks), eye colour buttons a round iris that fills the round swatch frame.
TEST_F(PackagedCatalogue, TabsAndTilesShowAPictureOfTheirOwn) {
    const auto lists = catalogue->Lists();
    ASSERT_GE(lists.size(), 2u);
    auto hairIcon = [](const EquippableItemGroupList& list) -> std::string {
        for (const auto& g : list.groups)
            if (g && g->GetObject()->Name().rfind("Hair_", 0) == 0 && g->icon) return g->icon->name;
        return {};
    };
    const std::string girlHair = hairIcon(*lists[0]);
    EXPECT_FALSE(girlHair.empty());
    for (size_t k = 1; k < lists.size(); ++k)
        if (lists[k]) {
            EXPECT_NE(hairIcon(*lists[k]), girlHair) << "boy list " << k << " uses the girl's hair tab";
        }
    int earrings = 0, swatches = 0;
    for (const auto& entry : catalogue->ItemEntries()) {
        const auto* item = entry.root->GetComponent<EquippableItem>();
        if (item && Fills(*item, Slot::Girl_EarRings, Slot::Girl_EarRings)) {
            ++earrings;
            EXPECT_TRUE(item->iconSprite) << entry.identity << ": its tile shows the doll-sized art";
        }
        entry.root->Walk([&](Object& o) {
            const auto* irises = o.GetComponent<IconIrises>();
            if (!irises || !irises->colorSprite) return;
            ++swatches;
            const auto& sprite = *irises->colorSprite;
            EXPECT_EQ(sprite.Width(), sprite.Height()) << entry.identity << "/" << o.Name() << ": " << sprite.name;
        });
    }
    EXPECT_GT(earrings, 0);
    EXPECT_GT(swatches, 0);
}

} // namespace
