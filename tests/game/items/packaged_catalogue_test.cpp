// The packaged catalogue seen as a child sees it: on a phone, a tall phone and a tablet, every
// group's close-up shows what its items are worn on between the dress-up screen's top bar and its
// browser, clear of the round buttons at its sides; a hat keeps the hair under it; each tab and tile shows a picture of
// its own.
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

// A hat is drawn over the hair: hiding the hair while a hat is worn left the doll bald.
TEST_F(PackagedCatalogue, HatsKeepTheHairThatShowsUnderThem) {
    int hair = 0;
    for (const auto& entry : catalogue->ItemEntries()) {
        const auto* item = entry.root->GetComponent<EquippableItem>();
        if (!item || !Fills(*item, Slot::Girl_Hair, Slot::Man_Hair)) continue;
        ++hair;
        if (const auto* hidden = entry.root->GetComponent<Hidden>()) {
            for (Slot s : hidden->hiding_slots)
                EXPECT_TRUE(s != Slot::Girl_Hat && s != Slot::Man_Hat) << entry.identity << " is hidden by a hat";
        }
    }
    EXPECT_GT(hair, 0);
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
