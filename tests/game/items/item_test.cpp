// The item lookups (icon, owner of a tapped sprite) and the hiding rule, on worn copies of the
// fixture wardrobe.
#include "engine/render/SpriteRenderer.h"
#include "game/items/Hidden.h"
#include "game/support/DressUpFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

class Items : public dressuptest::DressUpTest {
protected:
    void SetUp() override {
        DressUpTest::SetUp();
        CopyFixture("game/fixtures/wardrobe");
        Start();
        LoadCatalogue();
        girl = SpawnDoll(false);
        Frames(1);
    }
    bool Shown(const char* identity) {
        EquippableItem* copy = girl->DisplayedCopyOf(Item(identity));
        EXPECT_NE(copy, nullptr) << identity << " is not worn";
        return copy && copy->GetObject()->GetComponent<SpriteRenderer>()->Enabled();
    }
    Doll* girl = nullptr;
};

TEST_F(Items, HidingRule) {
    // An empty hiding list: always shown, even under a hat with the marker.
    girl->EquipItem(Item("Hair_girl_1/Hair_3"), true);
    girl->EquipItem(Item("Hats_girl_1/Hat_1"), true);
    EXPECT_TRUE(Shown("Hair_girl_1/Hair_3"));

    // Two slots, the first empty and the second holding a Hiding item: hidden.
    girl->EquipItem(Item("Hair_girl_1/Hair_2"), true);
    EXPECT_FALSE(Shown("Hair_girl_1/Hair_2"));
    // Taking the hat off shows it again on the next pass.
    girl->UnequipItem(Item("Hats_girl_1/Hat_1"), true);
    EXPECT_TRUE(Shown("Hair_girl_1/Hair_2"));

    // An item in the same slot without the marker hides nothing.
    girl->EquipItem(Item("Hats_girl_1/Cap_1"), true);
    EXPECT_TRUE(Shown("Hair_girl_1/Hair_2"));
    // Wearing the marked hat over the cap hides the hair; the pass runs on every equip.
    girl->EquipItem(Item("Hats_girl_1/Hat_1"), true);
    EXPECT_FALSE(Shown("Hair_girl_1/Hair_2"));
}

TEST_F(Items, HiddenOutsideADollDoesNothing) {
    // A template's Hidden has no doll above it.
    auto* hidden = Item("Hair_girl_1/Hair_1")->GetObject()->GetComponent<Hidden>();
    hidden->Process();
    EXPECT_TRUE(hidden->GetComponent<SpriteRenderer>()->Enabled());
}

TEST_F(Items, GetIconFallsBackToTheFirstActiveSpriteThenLeavesTheOutputs) {
    Resources& r = engineInstance->GetResources();
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* item;
        std::shared_ptr<Sprite> sprite;
        Color color;
    };
    const Case cases[] = {
        {"Icons_girl_1/Icon_1", Kit(r, 3), Color(1, 0, 0, 128 / 255.f)}, // its own icon and tint
        {"Icons_girl_1/Art_1", Kit(r, 1), Color::White()},               // the root's sprite
        {"Icons_girl_1/Nested_1", Kit(r, 2), Color::White()},            // skips the inactive child
        {"Icons_girl_1/NoArt_1", nullptr, red},                          // nothing: as initialised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        std::shared_ptr<Sprite> sprite;
        Color color = red;
        Item(c.item)->GetIcon(sprite, color);
        EXPECT_EQ(sprite, c.sprite);
        EXPECT_EQ(color, c.color);
    }
}

TEST_F(Items, TappedSpriteBelongsToTheNearestItemAbove) {
    girl->EquipItem(Item("Icons_girl_1/Tapped_1"), true);
    EquippableItem* copy = girl->DisplayedCopyOf(Item("Icons_girl_1/Tapped_1"));
    ASSERT_NE(copy, nullptr);
    auto* bead = copy->GetObject()->FindChild("Layer/Bead")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(EquippableItem::GetEquippableItemToWhichSpriteBelongs(bead), copy);
    // The doll's own body belongs to no item.
    EXPECT_EQ(EquippableItem::GetEquippableItemToWhichSpriteBelongs(girl->GetComponent<SpriteRenderer>()), nullptr);
    EXPECT_EQ(EquippableItem::GetEquippableItemToWhichSpriteBelongs(nullptr), nullptr);
}

} // namespace
