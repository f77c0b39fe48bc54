// The equip rules of a doll: slot table, displayed copies, the unsaved outfit list.
#include "game/items/Doll.h"
#include "game/persistence/Prefs.h"
#include "game/support/DressUpFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Dresses a girl and a boy doll and checks that three records of an outfit stay in step: the table
// from slot to template, the displayed copies under the doll, and the list of unsaved items.
// Templates come from the catalogue through Item, EquipItem makes a copy from them, and
// UnequipItem takes it away again. Both dolls write to the same unsaved list. A removed copy is
// only marked at first and leaves the doll with the next frame.
class Dolls : public dressuptest::DressUpTest {
protected:
    void SetUp() override {
        DressUpTest::SetUp();
        CopyFixture("game/fixtures/wardrobe");
        Start();
        LoadCatalogue();
        girl = SpawnDoll(false);
        boy = SpawnDoll(true);
        Frames(1);
    }
    // Returns the "group/item" names in the order of the list, so the comparisons also check that
    // a newly worn item goes to the end.
    std::vector<std::string> Unsaved() {
        std::vector<std::string> out;
        for (const auto& i : Outfits().tempSave) out.push_back(i.full);
        return out;
    }
    // Live copies under the doll (those whose destruction is not pending).
    static std::vector<std::string> Copies(const Doll& d) {
        // A copy that was taken off is still a child of the doll until a frame has run, so pending
        // ones are skipped. The rest keep the order in which they were put on.
        std::vector<std::string> out;
        for (const auto& c : d.GetObject()->Children())
            if (!c->IsDestroying()) out.push_back(c->Name());
        return out;
    }
    Doll* girl = nullptr;
    Doll* boy = nullptr;
};

TEST_F(Dolls, WearingPutsACopyUnderTheDollAndFillsEverySlot) {
    EquippableItem* dress = Item("Tops_girl_1/Dress_1");
    girl->EquipItem(dress, true);
    EXPECT_TRUE(girl->HasItemEquipped(dress));
    // The table is indexed by the slot's number and holds templates, not copies. An item with two
    // slots stands in both places with the same pointer.
    EXPECT_EQ(girl->ItemPrefabsForSlots()[static_cast<int>(Slot::Girl_Dress)].Get(), dress);
    EXPECT_EQ(girl->ItemPrefabsForSlots()[static_cast<int>(Slot::Girl_Skirt)].Get(), dress);
    EXPECT_EQ(girl->ItemPrefabsForSlots().size(), static_cast<size_t>(NUM_OF));

    EquippableItem* copy = girl->DisplayedCopyOf(dress);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetObject()->Name(), "Dress_1(Clone)");
    EXPECT_EQ(copy->GetObject()->Parent(), girl->GetObject());
    EXPECT_EQ(copy->prefabId, "Tops_girl_1/Dress_1") << "the copy carries the copied record";
    EXPECT_TRUE(girl->HasDisplayedItemEquipped(copy));
    EXPECT_FALSE(boy->HasDisplayedItemEquipped(copy));
    EXPECT_EQ(Unsaved(), std::vector<std::string>{"Tops_girl_1/Dress_1"});

    // The copy stands where the template stands, whatever the doll's position.
    EquippableItem* hair = Item("Hair_girl_1/Hair_1");
    // With needSave false the item is worn and shown but not written to the unsaved list, which
    // still holds just the dress.
    girl->EquipItem(hair, false);
    EXPECT_EQ(girl->DisplayedCopyOf(hair)->GetObject()->Position(), hair->GetObject()->Position());
    EXPECT_EQ(Unsaved().size(), 1u) << "restoring passes needSave false";
}

// The dress needs Girl_Dress and Girl_Skirt. The skirt shares the second of these and goes, from
// the doll as well as from the unsaved list, while the shirt has no slot in common and keeps its
// place in front.
TEST_F(Dolls, ADressTakesOffTheSkirtItSharesAndLeavesTheShirt) {
    girl->EquipItem(Item("Tops_girl_1/Skirt_1"), true);
    girl->EquipItem(Item("Tops_girl_1/Shirt_1"), true);
    girl->EquipItem(Item("Tops_girl_1/Dress_1"), true);
    EXPECT_FALSE(girl->HasItemEquipped(Item("Tops_girl_1/Skirt_1")));
    EXPECT_TRUE(girl->HasItemEquipped(Item("Tops_girl_1/Shirt_1")));
    EXPECT_EQ(Copies(*girl), (std::vector<std::string>{"Shirt_1(Clone)", "Dress_1(Clone)"}));
    EXPECT_EQ(Unsaved(), (std::vector<std::string>{"Tops_girl_1/Shirt_1", "Tops_girl_1/Dress_1"}));
}

TEST_F(Dolls, AnItemSharingTwoSlotsWithAWornOneTakesItOffOnce) {
    EquippableItem* dress = Item("Tops_girl_1/Dress_1");
    girl->EquipItem(dress, true);
    // The pointer is taken before the overall is put on, because afterwards the doll no longer
    // leads from the dress to this copy. It stays valid until the next frame, which is why it is
    // read before Frames(1).
    EquippableItem* old = girl->DisplayedCopyOf(dress);
    girl->EquipItem(Item("Tops_girl_1/Overall_1"), true);
    EXPECT_TRUE(old->GetObject()->IsDestroying());
    EXPECT_EQ(Copies(*girl), std::vector<std::string>{"Overall_1(Clone)"});
    EXPECT_EQ(Unsaved(), std::vector<std::string>{"Tops_girl_1/Overall_1"});
    EXPECT_FALSE(girl->HasItemEquipped(dress));
    Frames(1);
    EXPECT_EQ(girl->GetObject()->ChildCount(), 1u) << "one copy destroyed";
}

// A worn template shares every slot with itself, so wearing it again follows the usual path: the
// old copy goes, a new one is made. Comparing the two addresses is sound because the first object
// still exists while its destruction is pending.
TEST_F(Dolls, WearingAWornTemplateAgainReplacesItsCopy) {
    EquippableItem* shirt = Item("Tops_girl_1/Shirt_1");
    girl->EquipItem(shirt, true);
    EquippableItem* first = girl->DisplayedCopyOf(shirt);
    girl->EquipItem(shirt, true);
    EquippableItem* second = girl->DisplayedCopyOf(shirt);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->GetObject()->IsDestroying());
    EXPECT_EQ(girl->displayedItems.size(), 1u);
    EXPECT_EQ(Unsaved(), std::vector<std::string>{"Tops_girl_1/Shirt_1"}) << "removed, then added again";
    Frames(1);
    EXPECT_EQ(Copies(*girl), std::vector<std::string>{"Shirt_1(Clone)"});
}

TEST_F(Dolls, TakingOffKeepsTheTemplateKeyWithAnEmptyCopy) {
    // Stores a score other than 0 first, since the reset to 0 could not be seen otherwise.
    Prefs::amountrate.Set(7);
    EquippableItem* shirt = Item("Tops_girl_1/Shirt_1");
    girl->EquipItem(shirt, true);
    EquippableItem* copy = girl->DisplayedCopyOf(shirt);
    girl->UnequipItem(shirt, true);
    EXPECT_FALSE(girl->HasDisplayedItemEquipped(copy));
    EXPECT_FALSE(girl->HasItemEquipped(shirt));
    ASSERT_EQ(girl->displayedItems.size(), 1u);
    EXPECT_EQ(girl->displayedItems[0].item.Get(), shirt);
    EXPECT_TRUE(girl->displayedItems[0].copy.IsNull());
    EXPECT_TRUE(Unsaved().empty());
    EXPECT_EQ(Prefs::amountrate.Get(), 0) << "taking off resets the stored score";
    // The entry of the shirt now has an empty copy. Asking for null must not match it, or the doll
    // would seem to wear something after everything was taken off.
    EXPECT_FALSE(girl->HasDisplayedItemEquipped(nullptr));
}

TEST_F(Dolls, UnequipDisplayedItemChangesOnlyTheDollThatShowsTheCopy) {
    girl->EquipItem(Item("Tops_girl_1/Shirt_1"), true);
    boy->EquipItem(Item("Tops_boy_1/Shirt_b"), true);
    EquippableItem* boysCopy = boy->DisplayedCopyOf(Item("Tops_boy_1/Shirt_b"));
    // The girl is handed a copy that the boy shows. She must find no entry for it and leave both
    // outfits and the shared unsaved list alone.
    girl->UnequipDisplayedItem(boysCopy);
    EXPECT_TRUE(girl->HasItemEquipped(Item("Tops_girl_1/Shirt_1")));
    EXPECT_TRUE(boy->HasItemEquipped(Item("Tops_boy_1/Shirt_b")));
    EXPECT_EQ(Unsaved(), (std::vector<std::string>{"Tops_girl_1/Shirt_1", "Tops_boy_1/Shirt_b"}));

    boy->UnequipDisplayedItem(boysCopy);
    EXPECT_FALSE(boy->HasItemEquipped(Item("Tops_boy_1/Shirt_b")));
    EXPECT_EQ(Unsaved(), std::vector<std::string>{"Tops_girl_1/Shirt_1"}) << "the change is recorded";
    girl->UnequipDisplayedItem(nullptr);
    EXPECT_TRUE(girl->HasItemEquipped(Item("Tops_girl_1/Shirt_1")));
}

TEST_F(Dolls, DefaultItemsAreWornAndRecorded) {
    Item("Hair_girl_1/Hair_1");
    Item("Eyes_girl_1/Eyes_1");
    enginetest::LogCapture log;
    girl->EquipDefaultDollSpecificItems();
    // The text is matched exactly as the doll logs it, including its spelling.
    EXPECT_TRUE(log.HasInfo("Equip_Deafult"));
    EXPECT_EQ(Copies(*girl), (std::vector<std::string>{"Hair_1(Clone)", "Eyes_1(Clone)"}));
    EXPECT_EQ(Unsaved(), (std::vector<std::string>{"Hair_girl_1/Hair_1", "Eyes_girl_1/Eyes_1"}));
}

TEST_F(Dolls, ASlotNumberOutsideTheTableIsLeftOut) {
    EquippableItem* odd = Item("Tops_girl_1/Shirt_1");
    // Slots run from 0 to 85, so 90 lies past the end of the table. The loader refuses such a
    // number, so the test puts it straight into the template.
    odd->neededSlots = {static_cast<Slot>(90), Slot::Girl_Shirt};
    enginetest::LogCapture log;
    girl->EquipItem(odd, true);
    EXPECT_TRUE(log.HasError("names slot 90, which is no slot"));
    EXPECT_TRUE(girl->HasItemEquipped(odd));
    // Taking off walks the same slots and must pass over 90 as well, while still clearing
    // Girl_Shirt.
    girl->UnequipItem(odd, true);
    EXPECT_FALSE(girl->HasItemEquipped(odd));
}

} // namespace
