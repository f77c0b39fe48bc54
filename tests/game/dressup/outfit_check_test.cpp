// The outfit checks: the star cap, completeness, the score by model and the rate button rule; the
// diadem; and the checks as the dolls run them after a change.
#include "engine/ui/Graphic.h"
#include "game/dressup/DressUpScene.h"
#include "game/persistence/Prefs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// A worn copy as the check sees it: its name and record.
using dressuptest::Copy;

// Checks how a couple's outfit is judged and when that judging runs. Most tests build plain dolls
// with Dress, whose children carry just the flags, values and colours a case needs, then run the
// check on the girl and the boy through CheckBoth. Results are spread over the check object, the
// running score in Prefs::amountrate and the visibility of the rate button. The last group instead
// opens the full screen, equips catalogue items and confirms that the dolls start the same checks
// themselves when something comes off.
class OutfitChecks : public dressuptest::DressUpScene {
protected:
    void SetUp() override {
        DressUpScene::SetUp();
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("DressUpTest"));
        Context().current_couple_id = 3;
        Frames(1);
        check = CheckItemComplect::instance();
        ASSERT_NE(check, nullptr);
        rate = Find("/Canvas/BtnRate");
    }

    // Replaces both dolls by ones wearing these copies (direct children, in order).
    void CheckBoth() {
        // Each check adds to the score, so it starts from 0 here and afterwards holds the sum for
        // both dolls.
        Prefs::amountrate.Set(0);
        check->Check("PlayerGirl");
        check->Check("PlayerMan");
    }

    // The garment helpers set one layer flag each and leave value and colour at 0, so they add
    // nothing to the score and no colour to the count.
    static Copy Up(const char* n = "Top(Clone)") { return {n, true, false, false}; }
    static Copy Middle(const char* n = "Skirt(Clone)") { return {n, false, true, false}; }
    static Copy Bottom(const char* n = "Shoes(Clone)") { return {n, false, false, true}; }
    // Has no layer flag, so it counts as a colour but never as a garment. The code is part of the
    // name, which keeps the accessories distinct.
    static Copy Colored(int code) { return {.name = "Acc_" + std::to_string(code) + "(Clone)", .color = code}; }

    CheckItemComplect* check = nullptr;
    Object* rate = nullptr;
};

TEST_F(OutfitChecks, StarCapAndCompleteness) {
    struct Case {
        const char* what;
        std::vector<Copy> girl, boy;
        int maxStar;
        bool complect;
    };
    // Colours and garments act differently. A missing garment lowers the cap and makes the outfit
    // incomplete, while too many colours only lower the cap: four on the girl keep 5 stars, five
    // give 4 with the outfit still complete. Colours are counted per doll, so five split as three
    // and two keep 5.
    const Case cases[] = {
        {"everything, four colours",
         {Up(), Middle(), Bottom(), Colored(1), Colored(2), Colored(3), Colored(4)},
         {Up(), Middle(), Bottom()},
         5,
         true},
        {"the girl has no lower garment", {Up(), Middle()}, {Up(), Middle(), Bottom()}, 4, false},
        {"the girl has no upper garment", {Middle(), Bottom()}, {Up(), Middle(), Bottom()}, 3, false},
        {"the boy has no middle and no upper garment", {Up(), Middle(), Bottom()}, {Bottom()}, 2, false},
        {"five colours on the girl",
         {Up(), Middle(), Bottom(), Colored(1), Colored(2), Colored(3), Colored(4), Colored(5)},
         {Up(), Middle(), Bottom()},
         4,
         true},
        {"five colours over both dolls",
         {Up(), Middle(), Bottom(), Colored(1), Colored(2), Colored(3)},
         {Up(), Middle(), Bottom(), Colored(4), Colored(5)},
         5,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dress(c.girl, c.boy);
        CheckBoth();
        EXPECT_EQ(check->maxStar, c.maxStar);
        EXPECT_EQ(check->complect, c.complect);
    }
}

TEST_F(OutfitChecks, GarmentListsNameEachCopyOnceInChildOrder) {
    // The dress is both an upper and a middle garment, yet must be listed once. The shoes come
    // first because they are the first child, whatever their layer.
    Dress({Bottom("Shoes_1(Clone)"), {"Dress_1(Clone)", true, true, false}, Colored(3)}, {Up("Shirt_b(Clone)")});
    CheckBoth();
    EXPECT_EQ(check->girlClothes, (std::vector<std::string>{"Shoes_1(Clone)", "Dress_1(Clone)"}));
    EXPECT_EQ(check->manClothes, std::vector<std::string>{"Shirt_b(Clone)"});
    // Every name is followed by a slash, the last one too. The rate button rule compares stored
    // lists in this form.
    EXPECT_EQ(CheckItemComplect::CreateStringItems(check->girlClothes), "Shoes_1(Clone)/Dress_1(Clone)/");
    EXPECT_EQ(CheckItemComplect::CreateStringItems({}), "");
    // Code 0 is no colour: the shoes and the dress both have it and only the 3 is collected.
    EXPECT_EQ(check->colorCntGirl, std::set<int>{3});
    EXPECT_TRUE(check->colorCntBoy.empty());
}

TEST_F(OutfitChecks, TheScoreCountsEachModelOncePerCheck) {
    // The number after the flags is the copy's value. Both tops reduce to one model and the first
    // in child order counts, so 2 is added and 3 is not; likewise the hat's 1 counts and the cap's
    // 5 doesn't.
    Dress({{"Top_3_a(Clone)", true, false, false, 2, 0},
           {"Top_3_b(Clone)", true, false, false, 3, 0},
           {"Hat(Clone)", false, false, false, 1, 0},
           {"Cap(Clone)", false, false, false, 5, 0}},
          {{"Top_3_a(Clone)", true, false, false, 2, 0}});
    CheckBoth();
    // Top3 once (2), the empty key once (1); the boy's check counts his own Top3 again (2).
    EXPECT_FLOAT_EQ(Prefs::amountrate.Get(), 5);
}

TEST_F(OutfitChecks, TheRateButtonRule) {
    const std::vector<Copy> full = {Up(), Middle(), Bottom()};
    const std::vector<Copy> noLower = {Up(), Middle()};
    struct Case {
        const char* what;
        std::vector<Copy> girl;
        int firstRatingDone;
        const char* storedMan; // ManItems3 (null: absent)
        bool before;
        bool after;
    };
    // An incomplete outfit before the first rating leaves the button as it was, which is why that
    // case runs from both starting states. A complete outfit, or any change after the first
    // rating, shows it. In the case with a stored list the boy's match alone hides the button,
    // though nothing is stored for the girl.
    const Case cases[] = {
        {"complete and new: shows", full, 0, nullptr, false, true},
        {"incomplete before the first rating: keeps hidden", noLower, 0, nullptr, false, false},
        {"incomplete before the first rating: keeps shown", noLower, 0, nullptr, true, true},
        {"incomplete after the first rating: shows", noLower, 1, nullptr, false, true},
        {"the boy's list as rated last: hides", full, 1, "Top(Clone)/Skirt(Clone)/Shoes(Clone)/", true, false},
        {"nothing worn, nothing stored: hides", {}, 1, nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the rating flag and the stored list of the case before, so it has to come ahead
        // of the writes below.
        store->DeleteAll();
        store->SetInt("First_L", c.firstRatingDone);
        if (c.storedMan) store->SetString("ManItems3", c.storedMan);
        // The boy is fully dressed except when the girl wears nothing; then both are bare.
        Dress(c.girl, c.girl.empty() ? std::vector<Copy>{} : full);
        // Set right before the checks, so a different state afterwards can only come from them.
        rate->SetActive(c.before);
        CheckBoth();
        EXPECT_EQ(rate->ActiveSelf(), c.after);
    }
}

// SetUp has loaded the scene and run a frame but no check, so the hidden state comes from the
// start alone.
TEST_F(OutfitChecks, TheRateButtonIsHiddenWhenTheChecksStart) { EXPECT_FALSE(rate->ActiveSelf()); }

TEST_F(OutfitChecks, TheDiademShowsTheCrownsWonAndTheLastOneBeyond) {
    Resources& r = engineInstance->GetResources();
    struct Case {
        int crowns;
        int sprite;
    };
    // Sprites are picked by the number of crowns up to index 2, so 7 crowns show the same one as
    // 2.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.crowns);
        // Stored before the scene is loaded again, so that the new diadem starts with this count.
        store->SetInt("crowns", c.crowns);
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("DressUpTest"));
        Frames(1);
        EXPECT_EQ(Find("/Canvas/Diadem")->GetComponent<Image>()->sprite, Kit(r, c.sprite));
    }
}

// The checks as a doll runs them: after every unequip, once per removal, without the copy taken off.
class ChecksAfterChanges : public dressuptest::DressUpScene {};

TEST_F(ChecksAfterChanges, TakingAnItemOffResetsTheScoreAndChecksBothDollsWithoutIt) {
    OpenScreen(3);
    girl->EquipItem(Item("Tops_girl_1/Skirt_1"), true);
    girl->EquipItem(Item("Tops_girl_1/Shirt_1"), true);
    boy->EquipItem(Item("Tops_boy_1/Shirt_b"), true);
    // A leftover score that must vanish: without the reset the result below would be 12 (9 + 1 +
    // 2) and not 3.
    Prefs::amountrate.Set(9);
    // Capturing starts after the dressing, so only messages from the take-off are counted.
    enginetest::LogCapture log;
    girl->UnequipItem(Item("Tops_girl_1/Skirt_1"), true);
    CheckItemComplect* check = CheckItemComplect::instance();
    EXPECT_FALSE(check->girl_midle) << "the skirt's copy, destroyed at the end of the frame, no longer counts";
    EXPECT_TRUE(check->girl_up);
    EXPECT_TRUE(check->man_up);
    EXPECT_EQ(check->maxStar, 2);
    // Reset to 0, then the shirt's point (1) and the boy's shirt (2).
    EXPECT_FLOAT_EQ(Prefs::amountrate.Get(), 3);
    int checks = 0;
    // The comparison adds 1 for each log line holding the message and 0 for the others.
    for (const auto& l : log.infos) checks += l.find("In check current_couple_id 3") != std::string::npos;
    EXPECT_EQ(checks, 2);
}

TEST_F(ChecksAfterChanges, AnItemSharingTwoSlotsIsTakenOffOnce) {
    OpenScreen(3);
    girl->EquipItem(Item("Tops_girl_1/Dress_1"), true);
    enginetest::LogCapture log;
    // The overall shares two slots with the dress and pushes it out. Each removal checks both
    // dolls, so removing the dress once per shared slot would log 4 checks.
    girl->EquipItem(Item("Tops_girl_1/Overall_1"), true);
    int checks = 0;
    for (const auto& l : log.infos) checks += l.find("In check current_couple_id") != std::string::npos;
    EXPECT_EQ(checks, 2) << "one removal: the girl's check and the boy's";
}

TEST_F(ChecksAfterChanges, WearingShowsTheColourControlAndTheVariantPanelOfTheNewCopy) {
    OpenScreen(3);
    girl->EquipItem(Item("Tops_girl_1/Top_color"), true);
    EquippableItem* top = girl->DisplayedCopyOf(Item("Tops_girl_1/Top_color"));
    // The control holds the displayed copy, not the catalogue item, so recolouring affects only
    // what this doll wears.
    EXPECT_EQ(ColorControl()->item.Get(), top);
    EXPECT_EQ(ColorControl()->coupleId, 3);
    EXPECT_TRUE(Find("/Canvas/ColorButton")->ActiveSelf());
    EXPECT_FALSE(Find("/Canvas/VariantPanel")->ActiveSelf());
    girl->EquipItem(Item("Eyes_girl_1/Eyes_1"), true);
    EXPECT_TRUE(Find("/Canvas/VariantPanel")->ActiveSelf());
    EXPECT_EQ(Variants()->parentEyesname, "Eyes_1(Clone)");
    // The eyes have variants but can't be recoloured, so wearing them hides the button the top had
    // shown.
    EXPECT_FALSE(Find("/Canvas/ColorButton")->ActiveSelf());
}

} // namespace
