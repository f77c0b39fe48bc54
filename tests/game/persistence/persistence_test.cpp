// The layout of the game's data in the key-value store: the keys, the list encodings, the outfit
// store and the couple registry.
#include "engine/core/Settings.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/store/SqliteKeyValueStore.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/StoredCount.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

using Item = RestoringDollState::Item;

// Checks the stored form of the game's data by writing through the game classes and looking at the
// raw keys, or by planting raw keys and reading them back through the classes. Each Store test
// starts an engine on a new in-memory store, and the fixture keeps a pointer to that store so a
// test can look behind Prefs, PlayerPrefs and SaveManager, which are called without an object. The
// outfits object uses the same store but also holds its own unsaved list, tempSave. The last test
// does without the fixture and runs two engines, one after the other, over one SQLite file.
class Store : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto s = std::make_unique<MemoryKeyValueStore>();
        // The pointer has to be taken before the move below, because s is null afterwards.
        // Ownership goes to the platform and on to StartEngine.
        store = s.get();
        Platform p;
        p.store = std::move(s);
        StartEngine(std::move(p));
    }
    // Keeps the order and any duplicates, so a comparison with the result checks the sequence of
    // items and not just which ones are there.
    static std::vector<std::string> Full(const std::vector<Item>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.full);
        return out;
    }
    // Not owned: valid only while the store handed over in SetUp lives.
    MemoryKeyValueStore* store = nullptr;
    RestoringDollState outfits; // the engine's outfit store, as the composition would make it
};

// Each operation writes exactly the keys the key table spells.
TEST_F(Store, EveryOperationWritesTheKeysAsTheKeyTableSpellsThem) {
    // A row passes when each name in keys is present after write has run on an emptied store. The
    // stored values are not looked at here.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::vector<std::string> keys;
    };
    // The expected keys are spelled out as literals instead of taken from the constants, so a
    // changed constant or key builder fails here instead of changing both sides at once.
    const Case cases[] = {
        {"IsTutor_Complete", [] { Prefs::IsTutor_Complete.Set(true); }, {"Tutor_Complete"}},
        {"TutorStep", [] { Prefs::TutorStep.Set(4); }, {"TutorStep"}},
        {"current_couple_id", [] { Prefs::current_couple_id.Set(2); }, {"current_couple_id"}},
        {"amountrate", [] { Prefs::amountrate.Set(1.5f); }, {"amountrate"}},
        {"break_city_", [] { Prefs::break_city_.Set(0); }, {"break_city_"}},
        {"new_couple_pressed", [] { Prefs::new_couple_pressed.Set(0); }, {"new_couple_pressed"}},
        {"save_count", [] { Prefs::save_count.Set(3); }, {"save_count"}},
        {"current_save", [] { Prefs::current_save.Set(3); }, {"current_save"}},
        {"SaveEquipped",
         [&] {
             // A string list named N is stored as alst_N_cnt plus alst_N_0, alst_N_1 and so on.
             // The outfit of couple 3 is such a list named EquippedItemsList_couple3, so two items
             // give a count and elements 0 and 1.
             outfits.SaveEquipped(3, {Item::FromString("Tops_girl_1/Top_1"), Item::FromString("Hair_girl_1/Hair_2")});
         },
         {"alst_EquippedItemsList_couple3_cnt", "alst_EquippedItemsList_couple3_0",
          "alst_EquippedItemsList_couple3_1"}},
        {"SaveItemColorCount", [&] { outfits.SaveItemColorCount("Top_1(Clone)", 0.5f, 3); }, {"Top_1(Clone)_3"}},
        {"SaveEyesPuple", [&] { outfits.SaveEyesPuple("Eyes_1(Clone)", 12, 2); }, {"Eyes_1(Clone)_12"}},
        {"SaveStrList", [] { RestoringDollState::SaveStrList("Names", {"a"}); }, {"alst_Names_cnt", "alst_Names_0"}},
        {"AddSave",
         [] { SaveManager::AddSave(2, 1, 0); },
         {"LastSaveIndex", "CoupleIdsLenIntList", "CoupleIds0", "couple1_boy", "couple1_girl", "couple1_pic"}},
        {"SaveIntList",
         [] {
             // Integer lists have another encoding, with neither prefix nor underscore: the name
             // followed by LenIntList for the count, and the name followed directly by the index
             // for an element. The couple ids use it under the name CoupleIds.
             SaveManager::SaveIntList("P", {5, 6});
         },
         {"PLenIntList", "P0", "P1"}},
        // Exact keys written by the other screens through the constants.
        {"outfit and screen keys",
         [] {
             for (const char* k : {keys::is_active_doll, keys::group_index, keys::number_doll, keys::enum_boy,
                                   keys::hasentered, keys::first_l, keys::FirstLaunch, keys::new_item_unlock})
                 PlayerPrefs::SetInt(k, 1);
         },
         {"is_active_doll", "group_index", "number_doll", "enum_boy", "hasentered", "first_l", "FirstLaunch",
          "new_item_unlock"}},
        {"couple and city keys",
         [] {
             for (const char* k : {keys::create_new_couple, keys::ci, keys::citycont, keys::global_city_count})
                 PlayerPrefs::SetInt(k, 1);
         },
         {"create_new_couple", "ci", "citycont", "global_city_count"}},
        {"progress keys",
         [] {
             // First_L here and first_l among the outfit and screen keys differ only in case and
             // are separate constants, so neither may be folded into the other.
             for (const char* k :
                  {keys::midle_progress, keys::premium_progress, keys::midlegroup, keys::midleitem, keys::premiumgroup,
                   keys::premiumitem, keys::unlock_new_midle_item, keys::unlock_new_premium_item, keys::crowns,
                   keys::presents, keys::newpresent, keys::newenterinarea, keys::First_L, keys::finger_trash, keys::muz,
                   keys::userGaleryPermission})
                 PlayerPrefs::SetInt(k, 1);
         },
         {"midle_progress", "premium_progress", "midlegroup", "midleitem", "premiumgroup", "premiumitem",
          "unlock_new_midle_item", "unlock_new_premium_item", "crowns", "presents", "newpresent", "newenterinarea",
          "First_L", "finger_trash", "muz", "userGaleryPermission"}},
        {"keys with a couple, doll or group",
         [] {
             // These keys are built from arguments. RewardLock puts no underscore between the doll
             // number and group_index: doll 0 and group 3 give LockReward5_doll_0group_index3.
             for (const std::string& k :
                  {keys::RewardLock("LockReward5", 0, 3), keys::ManItems(4), keys::GirlItems(4), keys::SaveAchive(4)})
                 PlayerPrefs::SetInt(k, 1);
         },
         {"LockReward5_doll_0group_index3", "ManItems4", "GirlItems4", "save_achive_4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a key left by an earlier row could satisfy a later one. The AddSave row
        // also depends on it: on an empty store the first couple gets id 1, hence couple1_boy.
        store->DeleteAll();
        c.write();
        for (const auto& k : c.keys) EXPECT_TRUE(store->HasKey(k)) << k;
    }
}

// The defaults are not all zero: current_couple_id, break_city_ and new_couple_pressed read 1 when
// absent. For these a stored 0 differs from a missing key, so writing 0 must not be replaced by
// deleting the key.
TEST_F(Store, PrefsReadTheirDefaultsWhenAbsent) {
    EXPECT_FALSE(Prefs::IsTutor_Complete.Get());
    EXPECT_EQ(Prefs::TutorStep.Get(), 0);
    EXPECT_EQ(Prefs::current_couple_id.Get(), 1);
    EXPECT_EQ(Prefs::amountrate.Get(), 0);
    EXPECT_EQ(Prefs::break_city_.Get(), 1);
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 1);
    EXPECT_EQ(Prefs::save_count.Get(), 0);
    EXPECT_EQ(Prefs::current_save.Get(), 0);
    // Complete exactly when the stored value is 1.
    PlayerPrefs::SetInt("Tutor_Complete", 2);
    EXPECT_FALSE(Prefs::IsTutor_Complete.Get());
    Prefs::IsTutor_Complete.Set(false);
    // The default of -1 tells a stored 0 from a missing key: Set(false) writes 0 and does not
    // remove the key.
    EXPECT_EQ(PlayerPrefs::GetInt("Tutor_Complete", -1), 0);
}

TEST_F(Store, AShorterListDeletesTheElementsItNoLongerUses) {
    const std::vector<Item> four = {Item::FromString("G/a"), Item::FromString("G/b"), Item::FromString("G/c"),
                                    Item::FromString("G/d")};
    outfits.SaveEquipped(5, four);
    // Saving two items over four overwrites elements 0 and 1, deletes 2 and 3 and sets the count
    // to 2. Integer lists behave differently and keep their old tail.
    outfits.SaveEquipped(5, {Item::FromString("G/x"), Item::FromString("G/y")});
    EXPECT_EQ(store->GetInt("alst_EquippedItemsList_couple5_cnt"), 2);
    EXPECT_EQ(store->GetString("alst_EquippedItemsList_couple5_0"), "G/x");
    EXPECT_EQ(store->GetString("alst_EquippedItemsList_couple5_1"), "G/y");
    EXPECT_FALSE(store->HasKey("alst_EquippedItemsList_couple5_2"));
    EXPECT_FALSE(store->HasKey("alst_EquippedItemsList_couple5_3"));
    EXPECT_EQ(outfits.GetSavedCount(5), 2);
    EXPECT_EQ(Full(outfits.LoadEquipped(5)), (std::vector<std::string>{"G/x", "G/y"}));

    enginetest::LogCapture log;
    outfits.ClearSaved(5);
    EXPECT_TRUE(log.HasInfo("clear saved 5"));
    EXPECT_TRUE(store->HasKey("alst_EquippedItemsList_couple5_cnt"));
    // Clearing removes the elements but keeps the count key with the value 0; the default of -1
    // would show up if the key were gone.
    EXPECT_EQ(store->GetInt("alst_EquippedItemsList_couple5_cnt", -1), 0);
    EXPECT_FALSE(store->HasKey("alst_EquippedItemsList_couple5_0"));
    EXPECT_FALSE(store->HasKey("alst_EquippedItemsList_couple5_1"));
    EXPECT_EQ(outfits.GetSavedCount(5), 0);
    EXPECT_EQ(outfits.GetSavedCount(6), 0) << "absent";
}

// A stored list count outside [0, bound] (the bounds are settings) reads as cut to it, with one error
// line naming the key, the stored count and the bound; the count and every element stay stored.
TEST_F(Store, AStoredCountOutsideItsBoundReadsCutWithOneErrorLineAndStaysStored) {
    assets.Write("settings.json", R"({"maxStoredCouples": 3, "maxStoredListEntries": 2})");
    // The engine was already started in SetUp, before this file was written, so the settings have
    // to be read again for the bounds 3 and 2 to apply.
    Settings::Get().Reload();
    // The three readers cover both list encodings and return strings, with the ids converted, so
    // one table can hold the expected results of all of them.
    const auto outfit = [this] { return Full(outfits.LoadEquipped(7)); };
    const auto ids = [] {
        std::vector<std::string> out;
        for (int id : SaveManager::GetSavesIndexes()) out.push_back(std::to_string(id));
        return out;
    };
    const auto names = [] { return RestoringDollState::LoadStrList("Names"); };
    // The error line must contain countKey, a space and then line. For example,
    // CoupleIdsLenIntList with -7 must give "CoupleIdsLenIntList = -7 is negative".
    struct Case {
        const char* countKey;
        int stored;
        std::function<std::vector<std::string>()> read;
        std::vector<std::string> expected;
        std::string line; // what the one error line says; empty: no line
    };
    // A named string, because the rows keep only the pointer from c_str() and the text must
    // outlive the table.
    const std::string outfitCount = "alst_EquippedItemsList_couple7_cnt";
    // A count equal to its bound is in range: a stored 2 reads G/a and G/b silently, while a
    // stored 3 reads the same two and logs an error. A negative count reads as an empty list.
    const Case cases[] = {
        {outfitCount.c_str(), 2, outfit, {"G/a", "G/b"}, ""},
        {outfitCount.c_str(), 3, outfit, {"G/a", "G/b"}, "= 3 is over the bound 2 (maxStoredListEntries)"},
        {outfitCount.c_str(), 1000000, outfit, {"G/a", "G/b"}, "= 1000000 is over the bound 2"},
        {outfitCount.c_str(), -1, outfit, {}, "= -1 is negative"},
        {"alst_Names_cnt", 2147483647, names, {"x", "y"}, "= 2147483647 is over the bound 2"},
        {"CoupleIdsLenIntList", 3, ids, {"4", "5", "6"}, ""},
        {"CoupleIdsLenIntList", 1000000, ids, {"4", "5", "6"}, "= 1000000 is over the bound 3 (maxStoredCouples)"},
        {"CoupleIdsLenIntList", -7, ids, {}, "= -7 is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.countKey) + " = " + std::to_string(c.stored));
        store->DeleteAll();
        // Each list is saved longer than its bound: three outfit items and three names against 2,
        // five ids against 3. A read that ignored the bound would therefore return extra elements.
        // Saving is not cut, as the checks at the end of the loop show.
        outfits.SaveEquipped(7, {Item::FromString("G/a"), Item::FromString("G/b"), Item::FromString("G/c")});
        RestoringDollState::SaveStrList("Names", {"x", "y", "z"});
        SaveManager::SetSavesIndexes({4, 5, 6, 7, 8});
        // Planted after the saves, since they write the count keys themselves.
        PlayerPrefs::SetInt(c.countKey, c.stored);

        // Capturing starts only after the preparation, so the number of errors counted below
        // belongs to the read alone.
        enginetest::LogCapture log;
        EXPECT_EQ(c.read(), c.expected);
        if (c.line.empty()) {
            EXPECT_TRUE(log.errors.empty());
        } else {
            // This must be an ASSERT: the next line takes errors[0], which does not exist if
            // nothing was logged.
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find(std::string(c.countKey) + " " + c.line), std::string::npos) << log.errors[0];
        }
        EXPECT_EQ(store->GetInt(c.countKey), c.stored) << "the count is not rewritten";
        // Index 2 is the first outfit element past the bound of 2. The read does not return it,
        // yet it must still be in the store.
        EXPECT_EQ(store->GetString("alst_EquippedItemsList_couple7_2"), "G/c");
        EXPECT_EQ(store->GetInt("CoupleIds4"), 8) << "no element is deleted";
    }
}

// Without the settings the bounds are a few hundred couples and outfit entries.
TEST_F(Store, TheCountBoundsDefaultToAFewHundred) {
    EXPECT_EQ(StoredCount::MaxCouples(), 300);
    EXPECT_EQ(StoredCount::MaxListEntries(), 400);
    PlayerPrefs::SetInt("CoupleIdsLenIntList", 1000000);
    // No CoupleIds element is stored here, yet the result has 300 entries: the length follows the
    // cut count, and missing elements are not dropped.
    EXPECT_EQ(SaveManager::GetSavesIndexes().size(), 300u);
}

TEST_F(Store, ListOperationsNeedTheirFunctions) {
    try {
        // A null function must be refused before anything is written; the missing alst_L_cnt
        // checked further down shows that the failed call left no count behind.
        RestoringDollState::SaveList<int>("L", {1}, nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "saveFunc can't be empty");
    }
    try {
        (void)RestoringDollState::LoadList<int>("L", nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "loadFunc can't be empty");
    }
    EXPECT_FALSE(store->HasKey("alst_L_cnt"));
    // An empty string is a real element: it keeps its place in the middle and does not end or
    // shorten the list.
    RestoringDollState::SaveStrList("L", {"x", "", "z"});
    EXPECT_EQ(RestoringDollState::LoadStrList("L"), (std::vector<std::string>{"x", "", "z"}));
}

TEST_F(Store, AnElementSplitsIntoExactlyTwoParts) {
    struct Case {
        const char* text;
        bool splits;
        const char* group;
        const char* item;
    };
    // The number of parts decides, not whether they have text: "a/" gives the group "a" and an
    // empty item name, while no slash or two slashes are errors. In the rows that do not split,
    // group and item are unused.
    const Case cases[] = {
        {"Tops_girl_1/Top_1", true, "Tops_girl_1", "Top_1"},
        {"a/", true, "a", ""},
        {"", false, "", ""},
        {"Tops_girl_1", false, "", ""},
        {"a/b/c", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Item item;
        if (c.splits) {
            item.SetFromString(c.text);
            EXPECT_EQ(item.groupName, c.group);
            EXPECT_EQ(item.itemName, c.item);
            EXPECT_EQ(item.ToString(), c.text);
        } else {
            try {
                item.SetFromString(c.text);
                // ADD_FAILURE does not leave the test, so the remaining rows still run.
                ADD_FAILURE() << "no error";
            } catch (const SplittingError& e) {
                EXPECT_STREQ(e.what(), "Splitting error");
            }
        }
    }
}

// A corrupt element used to stop the couple start for good; now it is skipped and reported.
TEST_F(Store, ACorruptOutfitElementIsSkippedWithTheErrorLogged) {
    // SaveStrList takes plain strings, so malformed elements can be planted. With this name it
    // writes the very keys that LoadEquipped(7) reads.
    RestoringDollState::SaveStrList("EquippedItemsList_couple7",
                                    {"Tops_girl_1/Top_1", "Top_2", "Hair_girl_1/Hair_1", "a/b/c"});
    enginetest::LogCapture log;
    const auto loaded = outfits.LoadEquipped(7);
    EXPECT_EQ(Full(loaded), (std::vector<std::string>{"Tops_girl_1/Top_1", "Hair_girl_1/Hair_1"}));
    ASSERT_EQ(log.errors.size(), 2u);
    // The error names the element by its stored index, not by its place in the loaded list.
    // Hair_girl_1/Hair_1 is stored at index 2 but loaded at index 1, because element 1 was
    // skipped.
    EXPECT_TRUE(log.HasError("Splitting error: outfit element alst_EquippedItemsList_couple7_1 is \"Top_2\""));
    EXPECT_TRUE(log.HasError("alst_EquippedItemsList_couple7_3 is \"a/b/c\""));
    EXPECT_EQ(store->GetString("alst_EquippedItemsList_couple7_1"), "Top_2") << "the stored list is left as it is";
}

TEST_F(Store, TheUnsavedOutfitListHoldsEachIdentityOnce) {
    enginetest::LogCapture log;
    outfits.AddToSaved("Tops_girl_1/Top_1", 1);
    outfits.AddToSaved("Hair_girl_1/Hair_1", 1);
    // The couple id differs from the first call, but the identity alone decides: the second add is
    // refused with an error and the list keeps its order.
    outfits.AddToSaved("Tops_girl_1/Top_1", 2);
    EXPECT_TRUE(log.HasError("Alredy added!"));
    EXPECT_EQ(Full(outfits.tempSave), (std::vector<std::string>{"Tops_girl_1/Top_1", "Hair_girl_1/Hair_1"}));
    outfits.AddToSaved("broken", 1);
    EXPECT_TRUE(log.HasError("Splitting error: item identity \"broken\""));
    EXPECT_EQ(outfits.tempSave.size(), 2u) << "an identity that would not read back is not recorded";

    // An older store may hold an identity twice: removing it removes both.
    RestoringDollState::SaveStrList("EquippedItemsList_couple2", {"G/a", "G/b", "G/a"});
    outfits.tempSave = outfits.LoadEquipped(2);
    outfits.RemoveFromSaved("G/a", 2);
    EXPECT_EQ(Full(outfits.tempSave), std::vector<std::string>{"G/b"});

    // Confirming writes the list and empties it.
    outfits.SaveNow(2);
    // SaveNow takes the couple from its argument and the items from tempSave, so after it the list
    // starts empty for whatever is dressed next.
    EXPECT_TRUE(outfits.tempSave.empty());
    EXPECT_EQ(Full(outfits.LoadEquipped(2)), std::vector<std::string>{"G/b"});
    // The stored outfit shrank from three elements to one, so the old element 1 must be gone.
    EXPECT_FALSE(store->HasKey("alst_EquippedItemsList_couple2_1"));
}

TEST_F(Store, CoupleIdsAreNeverReused) {
    EXPECT_EQ(SaveManager::AddSave(1, 0, 0), 1);
    EXPECT_EQ(SaveManager::AddSave(2, 1, 0), 2);
    EXPECT_EQ(SaveManager::AddSave(3, 2, 0), 3);
    EXPECT_EQ(SaveManager::ReadSave(2), (CoupleMembers{2, 1, 0}));
    SaveManager::DeleteSave(2);
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1, 3}));
    // Deleting couple 2 does not lower the last id. The next AddSave therefore counts on from 3
    // and returns 4, although 2 is free again.
    EXPECT_EQ(store->GetInt("LastSaveIndex"), 3);
    EXPECT_FALSE(store->HasKey("couple2_boy"));
    EXPECT_FALSE(store->HasKey("couple2_girl"));
    EXPECT_FALSE(store->HasKey("couple2_pic"));
    // Reading a deleted couple gives default members instead of an error.
    EXPECT_EQ(SaveManager::ReadSave(2), CoupleMembers{});
    // The integer list leaves its old last element behind; readers go by the count.
    EXPECT_EQ(store->GetInt("CoupleIdsLenIntList"), 2);
    // Going from {1, 2, 3} to {1, 3} rewrites elements 0 and 1 and the count; element 2 is still
    // in the store but lies past the count of 2.
    EXPECT_TRUE(store->HasKey("CoupleIds2"));
    enginetest::LogCapture log;
    EXPECT_EQ(SaveManager::GetSavesCount(), 2);
    EXPECT_TRUE(log.HasInfo("LenIntList = 2"));

    EXPECT_EQ(SaveManager::AddSave(4, 3, 0), 4);
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1, 3, 4}));
    SaveManager::DeleteSave(9); // not there: the list stays
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1, 3, 4}));
}

TEST_F(Store, ALastCoupleIdAtTheTopOfTheRangeDoesNotOverflow) {
    constexpr int top = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        std::vector<int> ids;
        int expected;
    };
    // Adding 1 to a last id at the top of int would overflow, so the id has to come from the list
    // instead. With {4, 9, 2} it is 9 + 1 = 10. With {1, top, 2} the largest cannot be raised
    // either, so the lowest free id, 3, is used. An empty list starts at 1.
    const Case cases[] = {
        {"no couples", {}, 1},
        {"after the largest id in use", {4, 9, 2}, 10},
        {"the top id in use: the first free one", {1, top, 2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        SaveManager::SetSavesIndexes(c.ids);
        store->SetInt("LastSaveIndex", top);
        enginetest::LogCapture log;
        const int id = SaveManager::AddSave(1, 2, 3);
        EXPECT_EQ(id, c.expected);
        EXPECT_EQ(SaveManager::ReadSave(id), (CoupleMembers{1, 2, 3}));
        // The failure message checks for an empty list first, since errors[0] may not exist when
        // this check fails.
        EXPECT_TRUE(log.HasError("LastSaveIndex = 2147483647")) << (log.errors.empty() ? "" : log.errors[0]);
        // From there ids count on as usual.
        EXPECT_EQ(SaveManager::AddSave(1, 2, 3), c.expected == 3 ? 4 : c.expected + 1);
    }
}

TEST_F(Store, DollNumberByItemGroup) {
    struct Case {
        const char* group;
        int doll;
    };
    // Containing "boy" is not enough: Tops_boy_1 gives 1 but A_boy_B_C, with four parts, gives 0.
    // Hair_man_2 also gives 1, and a name without underscores falls back to 0.
    const Case cases[] = {{"Tops_boy_1", 1}, {"Tops_girl_1", 0}, {"Tops", 0}, {"A_boy_B_C", 0}, {"Hair_man_2", 1}};
    for (const auto& c : cases) EXPECT_EQ(RestoringDollState::DollNumberByItemGroup(c.group), c.doll) << c.group;
}

// The two setters take the couple in different places: last in SaveItemColorCount, after the
// value, but second in SaveEyesPuple, before the variant. Both getters take it last, and both read
// 0 for a couple with nothing stored.
TEST_F(Store, ColourAndVariantChoicesAreKeptPerCouple) {
    outfits.SaveItemColorCount("Top_1(Clone)", 0.25f, 1);
    outfits.SaveEyesPuple("Eyes_1(Clone)", 1, 2);
    EXPECT_FLOAT_EQ(outfits.GetItemColorCount("Top_1(Clone)", 1), 0.25f);
    EXPECT_EQ(outfits.GetItemColorCount("Top_1(Clone)", 2), 0) << "another couple";
    EXPECT_EQ(outfits.LoadEyeespuple("Eyes_1(Clone)", 1), 2);
    EXPECT_EQ(outfits.LoadEyeespuple("Eyes_1(Clone)", 2), 0);
}

// The outfit written by one run is read by the next, through the SQLite store.
TEST(StoreAcrossRuns, ASavedOutfitIsReadBackAfterARestart) {
    engine::Log::SetConsole(false);
    // Both folders outlive the two runs, so the SQLite file written by the first is still there
    // for the second.
    enginetest::TempDir assets, data;
    assets.Write("settings.json", "{}");
    const std::string file = data.Path() + "/prefs.sqlite";
    // Each call builds its own store and engine and destroys them on return, which makes two calls
    // act as two starts of the game over the same data folder.
    auto run = [&](const std::function<void()>& body) {
        EngineOptions o;
        o.assetsRoot = assets.Path();
        o.dataFolder = data.Path();
        o.headless = true;
        Platform p;
        p.store = SqliteKeyValueStore::Open(file);
        // A failed ASSERT leaves only this lambda, not the test, so body is not run without a
        // store.
        ASSERT_NE(p.store, nullptr);
        Engine e(o, std::move(p));
        e.GetWorld().SetActiveScene(std::make_unique<Scene>("Test"));
        body();
        e.Step(1.f / 60);
    };
    run([] {
        // Local to this run, so its unsaved list disappears with it and the next run can get the
        // items only from the file.
        RestoringDollState outfits;
        outfits.AddToSaved("Tops_girl_1/Top_1", 4);
        outfits.AddToSaved("Hair_girl_1/Hair_2", 4);
        outfits.SaveNow(4);
        // The new couple gets id 1 while the outfit was saved for couple 4: outfits and the couple
        // list are stored independently, and neither needs the other to be read back.
        SaveManager::AddSave(1, 0, 0);
    });
    run([] {
        const RestoringDollState outfits;
        EXPECT_EQ(outfits.GetSavedCount(4), 2);
        const auto loaded = outfits.LoadEquipped(4);
        // Stops before loaded[1] is read from a list that is too short.
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[1].groupName, "Hair_girl_1");
        EXPECT_EQ(loaded[1].itemName, "Hair_2");
        EXPECT_EQ(SaveManager::GetSavesIndexes(), std::vector<int>{1});
    });
}

} // namespace
