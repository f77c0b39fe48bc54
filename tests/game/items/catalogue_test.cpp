// The catalogue loader: what a compact entry expands into, and the problems of bad content, each
// one line naming the file and the object.
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/CatalogueCheck.h"
#include "game/items/Hidden.h"
#include "game/items/IconIrises.h"
#include "game/support/DressUpFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Runs the catalogue loader on a wardrobe of small JSON files and compares what comes out: item
// templates, dolls, cities and problem lines. SetUp copies the fixture files but starts no engine,
// so a test can still overwrite a file before it calls Start and then loads. The load has to come
// after both steps, since it reads the files as they are at that moment. Tests of good content
// follow pointers through lists, groups and items, while tests of bad content search the collected
// problem lines for an expected text.
class CatalogueLoading : public dressuptest::DressUpTest {
protected:
    void SetUp() override {
        DressUpTest::SetUp();
        CopyFixture("game/fixtures/wardrobe");
    }

    // Every problem of the catalogue, load and check.
    std::vector<std::string> Problems() {
        // `auto` makes a copy here, so adding the lines of the check leaves the catalogue's own
        // list of load problems as it was. Load problems come first, and the lines of the check
        // follow in the order it returns them.
        auto all = catalogue->LoadProblems();
        for (auto& p : CheckCatalogue(*catalogue)) all.push_back(p);
        return all;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Puts each line on an indented row of its own for the failure messages. An empty list gives
    // an empty string, so a message that ends right after "got:" means that nothing was reported.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += "\n  " + l;
        return s;
    }
};

// Walks the unchanged fixture from the lists down to single components. Counts and pointers that
// later lines index or follow are mostly asserted rather than expected, so that a short list ends
// the test there instead of reading past its end.
TEST_F(CatalogueLoading, ExpandsCompactEntriesIntoItemTemplates) {
    Engine& e = Start();
    LoadCatalogue();
    Resources& r = e.GetResources();

    // The first list is the girl's and the second the boy's. The position carries meaning, because
    // the lists after the first are matched to the boys by their order.
    const auto lists = catalogue->Lists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->icon, Kit(r, 1));
    ASSERT_EQ(lists[0]->groups.size(), 5u);
    const EquippableItemGroup& hair = *lists[0]->groups[0];
    EXPECT_EQ(hair.GetObject()->Name(), "Hair_girl_1");
    EXPECT_EQ(hair.icon, Kit(r, 1));
    EXPECT_EQ(hair.bg, Kit(r, 0)); // from the list's look
    EXPECT_EQ(hair.bgSelected, Kit(r, 1));
    ASSERT_EQ(hair.items.size(), 3u);
    // The tab's framing: a camera child carrying a position and a size.
    auto* camera = hair.GetObject()->GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.5f);
    EXPECT_EQ(camera->GetObject()->Position(), Vec3(0, 3, 0));

    // An item with art, a position and Hidden slots.
    const EquippableItem* hair2 = catalogue->FindItem("Hair_girl_1/Hair_2");
    ASSERT_NE(hair2, nullptr);
    // The lookup by "group/item" must return the very object that the group holds, not an equal
    // copy. Otherwise a change made through one path, such as an unlock, would not show through
    // the other.
    EXPECT_EQ(hair2, hair.items[1].Get());
    EXPECT_EQ(hair2->neededSlots, std::vector<Slot>{Slot::Girl_Hair});
    EXPECT_TRUE(hair2->prefabId.empty()) << "identities are given by the screen when it starts";
    auto* renderer = hair2->GetObject()->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sprite, Kit(r, 0));
    auto* hidden = hair2->GetObject()->GetComponent<Hidden>();
    ASSERT_NE(hidden, nullptr);
    // The vectors are compared element by element, so the hiding slots must also keep their order:
    // Girl_Bag first, then Girl_Hat.
    EXPECT_EQ(hidden->hiding_slots, (std::vector<Slot>{Slot::Girl_Bag, Slot::Girl_Hat}));
    // Hidden and Hiding are separate components. Hair_2 gives way to other slots and so has
    // Hidden, which must not bring the Hiding marker with it; Hat_1 below is the item that carries
    // the marker.
    EXPECT_EQ(hair2->GetObject()->GetComponent<Hiding>(), nullptr);
    const EquippableItem* hair1 = catalogue->FindItem("Hair_girl_1/Hair_1");
    EXPECT_EQ(hair1->GetObject()->GetComponent<SpriteRenderer>()->sortingOrder, 30);
    EXPECT_EQ(hair1->GetObject()->Position(), Vec3(0, 1, 0));

    // Flags, value, colour code and the Hiding marker.
    EXPECT_NE(catalogue->FindItem("Hats_girl_1/Hat_1")->GetObject()->GetComponent<Hiding>(), nullptr);
    const EquippableItem* dress = catalogue->FindItem("Tops_girl_1/Dress_1");
    // Checks the flags that must stay off together with those that must be on. Dress_1 sets
    // upper_cloth and middle_cloth, and bottom_cloth and locking have to keep false.
    EXPECT_TRUE(dress->upper_cloth && dress->middle_cloth && !dress->bottom_cloth && !dress->locking);
    EXPECT_EQ(dress->neededSlots, (std::vector<Slot>{Slot::Girl_Dress, Slot::Girl_Skirt}));
    EXPECT_FLOAT_EQ(catalogue->FindItem("Tops_girl_1/Shirt_1")->value_for_rate, 1);
    const EquippableItem* top = catalogue->FindItem("Tops_girl_1/Top_color");
    EXPECT_TRUE(top->colorized);
    EXPECT_EQ(top->colorNumber, 7);
    const EquippableItem* icon = catalogue->FindItem("Icons_girl_1/Icon_1");
    EXPECT_EQ(icon->iconSprite, Kit(r, 3));
    // The alpha is an eight-bit value scaled to the range 0 to 1, so 128 becomes 128 / 255, about
    // 0.502. The divisor must be a float: in whole numbers the same division would give 0, a fully
    // transparent colour.
    EXPECT_EQ(icon->iconColor, Color(1, 0, 0, 128 / 255.f));

    // Variants: one child each with its button sprite, the first one showing.
    const EquippableItem* eyes = catalogue->FindItem("Eyes_girl_1/Eyes_1");
    EXPECT_TRUE(eyes->haveChangedIcons);
    const Object& eo = *eyes->GetObject();
    // The count is asserted first because the lines below index children 0 to 2. The children keep
    // the order of the variants, which is why Iris_c, the last one, is found at index 2.
    ASSERT_EQ(eo.ChildCount(), 3u);
    EXPECT_EQ(eo.Child(2)->Name(), "Iris_c");
    EXPECT_EQ(eo.Child(2)->GetComponent<IconIrises>()->colorSprite, Kit(r, 2));
    EXPECT_TRUE(eo.Child(0)->ActiveSelf());
    EXPECT_FALSE(eo.Child(1)->ActiveSelf());

    // An item that names a full template file, under the entry's name.
    const EquippableItem* fancy = catalogue->FindItem("Icons_girl_1/Shoes_fancy");
    ASSERT_NE(fancy, nullptr);
    EXPECT_TRUE(fancy->bottom_cloth);
    EXPECT_EQ(fancy->neededSlots, std::vector<Slot>{Slot::Girl_Shoes});

    // Dolls and what they name.
    ASSERT_EQ(catalogue->Girls().size(), 1u);
    ASSERT_EQ(catalogue->Boys().size(), 1u);
    const Doll* girl = catalogue->Girls()[0].Get();
    EXPECT_TRUE(girl->GetObject()->CompareTag("PlayerGirl"));
    // The doll file names its default items by text, and loading turns each name into a pointer to
    // the template. Comparing with hair1 and eyes proves that these are the templates of the lists
    // and not second instances, and that they keep the order of the file.
    ASSERT_EQ(girl->defaultDollSpecificItems.size(), 2u);
    EXPECT_EQ(girl->defaultDollSpecificItems[0].Get(), hair1);
    EXPECT_EQ(girl->defaultDollSpecificItems[1].Get(), eyes);
    ASSERT_EQ(catalogue->EquippedByDefault().size(), 1u);
    EXPECT_EQ(catalogue->EquippedByDefault()[0].Get(), catalogue->FindItem("Tops_girl_1/Shirt_1"));

    // Templates stay outside any scene.
    EXPECT_FALSE(hair2->GetObject()->IsLive());
    EXPECT_FALSE(hair2->IsSetUp());
}

// Two things are checked because either alone could mislead: the address shows that the second
// call returns the same object, and the flag shows that its templates were not filled again from
// the files in between.
TEST_F(CatalogueLoading, DressUpCatalogueIsLoadedOncePerEngineAndKeepsTemplateChanges) {
    Start();
    Catalogue& first = Game<Catalogue>();
    EquippableItem* hat = first.FindItem("Hats_girl_1/Hat_1");
    ASSERT_NE(hat, nullptr);
    hat->locking = true; // an unlock changes the template for the rest of the run
    // The scene is replaced and a frame is run, so the second lookup happens in another scene than
    // the first. A catalogue tied to the life of a scene would be lost here, and the unlocked hat
    // with it.
    World().SetActiveScene(std::make_unique<Scene>("Next"));
    Frames(1);
    Catalogue& again = Game<Catalogue>();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.FindItem("Hats_girl_1/Hat_1")->locking);
}

// This test never calls LoadCatalogue. The first Game<Catalogue>() call does the loading, and with
// it the writing to the log.
TEST_F(CatalogueLoading, DressUpCatalogueWritesEachProblemToTheErrorLog) {
    assets.Write("catalogue/boy_1.json", R"({ "icon": "kit/c", "groups": [ { "name": "Tops_boy_1", "icon": "kit/a",
        "bg": "kit/a", "bgSelected": "kit/a", "itemBg": "kit/a", "itemBgEquipped": "kit/nope", "items": [] } ] })");
    Start();
    // The capture has to exist before the first Game<Catalogue>() call, as the problems are logged
    // during that call. Opening it after Start keeps the lines of the engine's own start out of
    // it.
    enginetest::LogCapture log;
    (void)Game<Catalogue>();
    EXPECT_TRUE(
        log.HasError("Catalogue: catalogue/boy_1.json: group 'Tops_boy_1': itemBgEquipped: missing sprite 'kit/nope'"))
        << Joined(log.errors);
    // Emptying the capture separates the two calls. Whatever it holds afterwards was logged by the
    // second one, which must find the catalogue loaded and stay silent.
    log.errors.clear();
    (void)Game<Catalogue>();
    EXPECT_TRUE(log.errors.empty()) << "reported once";
}

// Bad content: each case replaces one file of the fixture and expects one line naming file and object.
TEST_F(CatalogueLoading, ReportsEachAuthoringProblemOnOneLine) {
    // Gives the groups their five sprites, so that a case about an item or a name raises no lines
    // about missing icons. The length of this text matters too: the case with 1e999 expects column
    // 227. The wrapping puts 19 + 116 + 13 = 148 characters before the group text, and 1e999 ends
    // at character 79 of that, giving 227. A changed look or wrapper moves the column.
    const std::string look =
        R"("groupLook": { "icon": "kit/a", "bg": "kit/a", "bgSelected": "kit/a", "itemBg": "kit/a", "itemBgEquipped": "kit/a" })";
    // Wraps group text into a whole list file on one line, with the shared look placed before the
    // groups. Several groups can be passed in one string when they are separated by commas, as the
    // case with skirt and trousers does.
    auto boyList = [&](const std::string& groups) {
        return "{ \"icon\": \"kit/c\", " + look + ", \"groups\": [" + groups + "] }";
    };
    // A case replaces a whole file, never a part of one. `what` only labels a failure, while
    // `expected` has to be contained in one problem line and may leave out its end.
    struct Case {
        const char* what;
        const char* file;
        // A std::string and not a literal pointer, because boyList returns a temporary. A pointer
        // into that would dangle as soon as the table is built.
        std::string text;
        std::string expected;
    };
    // Some cases sit right at a limit. Slots run from 0 to 85, so 86 is the first number refused.
    // The lists need one for the girl plus one for each boy, so two boys need three and 2 lists
    // are too few. Skirt and trousers are both middle_cloth, yet Man_Short and Man_Pants do not
    // overlap, so putting on one would not take off the other. Of two cities with the icon kit/a,
    // the second is reported, because the thumbnail name 'a' serves as the key.
    const Case cases[] = {
        {"item name with /", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "Top/1", "slots": [33] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/Top/1: item name holds '/'"},
        {"item name twice in a group", "catalogue/boy_1.json",
         boyList(
             R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33] }, { "name": "T", "slots": [34] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: a second item of that name in the group"},
        {"group name used twice", "catalogue/boy_1.json", boyList(R"({ "name": "Hair_girl_1", "items": [] })"),
         "catalogue/boy_1.json: group 'Hair_girl_1': group name already used in catalogue/girl.json"},
        {"group name with /", "catalogue/boy_1.json", boyList(R"({ "name": "Tops/boy_1", "items": [] })"),
         "catalogue/boy_1.json: group 'Tops/boy_1': group name holds '/'"},
        {"boy's group named for the girl", "catalogue/boy_1.json", boyList(R"({ "name": "Tops_girl_2", "items": [] })"),
         "catalogue/boy_1.json: group 'Tops_girl_2': a saved outfit puts this group's items on the girl"},
        {"item without slots", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: /T (EquippableItem) field 'neededSlots': empty array"},
        {"slot out of range", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [86] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: slots: 86 is no slot (0 to 85)"},
        {"unknown slot name", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": ["Man_Cape"] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: slots: unknown slot 'Man_Cape'"},
        {"Hiding off the root", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [28],
             "children": [ { "name": "Brim", "components": [ { "type": "Hiding" } ] } ] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: Hiding marker on '/T/Brim' has no effect"},
        {"Hidden without art", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [29], "hiddenBy": [28] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: Hidden needs a sprite renderer"},
        {"colour and variant keys on one object", "catalogue/boy_1.json",
         boyList(
             R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [44], "art": "kit/a", "flags": ["colorized"],
             "variants": [ { "name": "V", "button": "kit/a" } ] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: recolourable (colorized) and with variants"},
        {"variant without its button sprite", "catalogue/boy_1.json",
         boyList(
             R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [44], "variants": [ { "name": "V" } ] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: /T/V (IconIrises) field 'colorSprite': missing sprite"},
        {"skirt and trousers wearable together", "catalogue/boy_1.json",
         boyList(
             R"({ "name": "Skirts_boy_1", "items": [ { "name": "S", "slots": ["Man_Short"], "flags": ["middle_cloth"] } ] },
             { "name": "Trousers_boy_1", "items": [ { "name": "P", "slots": ["Man_Pants"],
               "flags": ["middle_cloth"] } ] })"),
         "catalogue/boy_1.json: Skirts_boy_1/S: middle_cloth like 'Trousers_boy_1/P' but no slot in common"},
        {"missing sprite", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33], "art": "kit/zz" } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: art: missing sprite 'kit/zz'"},
        {"unknown flag", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33], "flags": ["shiny"] } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: flags: unknown flag 'shiny'"},
        {"unknown key", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33], "colour": 3 } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: unknown key 'colour'"},
        {"negative value", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33], "value": -2 } ] })"),
         "catalogue/boy_1.json: Tops_boy_1/T: /T (EquippableItem) field 'value_for_rate': negative number"},
        {"syntax error", "catalogue/boy_1.json", "{ \"icon\": ", "catalogue/boy_1.json: line 1"},
        {"doll body as a direct child", "dolls/boy.json",
         R"({ "name": "Boy", "tag": "PlayerMan", "components": [ { "type": "Doll", "ava": "kit/a" } ],
              "children": [ { "name": "Body" } ] })",
         "dolls/boy.json: doll 'Boy': direct child 'Body' is no displayed copy"},
        {"doll with the other doll's tag", "dolls/boy.json",
         R"({ "name": "Boy", "tag": "PlayerGirl", "components": [ { "type": "Doll", "ava": "kit/a" } ] })",
         "dolls/boy.json: doll 'Boy': tagged 'PlayerGirl', but the outfit checks find this doll by the tag "
         "'PlayerMan'"},
        {"doll naming an item that is not there", "dolls/boy.json",
         R"({ "name": "Boy", "tag": "PlayerMan", "components": [ { "type": "Doll", "ava": "kit/a",
              "defaultDollSpecificItems": ["template:catalogue/Tops_boy_1/Nothing"] } ] })",
         "dolls/boy.json: /components/0/defaultDollSpecificItems/0: template 'catalogue/Tops_boy_1/Nothing' not found"},
        // What the JSON library refuses is one more problem line, never an exception out of the loader.
        {"group look that is no object", "catalogue/boy_1.json",
         R"({ "icon": "kit/c", "groupLook": [1], "groups": [] })",
         "catalogue/boy_1.json: groupLook: expected an object"},
        {"number beyond the reader", "catalogue/boy_1.json",
         boyList(R"({ "name": "Tops_boy_1", "items": [ { "name": "T", "slots": [33], "value": 1e999 } ] })"),
         "catalogue/boy_1.json: line 1, column 227: not valid JSON (number overflow parsing '1e999')"},
        {"profile number below 0", "dolls/boy.json",
         R"({ "name": "Boy", "tag": "PlayerMan", "profile": { "ageDoll": -1 },
              "components": [ { "type": "Doll", "ava": "kit/a" } ] })",
         "dolls/boy.json: profile/ageDoll: expected a whole number from 0 to 1000"},
        {"unknown profile key", "dolls/boy.json",
         R"({ "name": "Boy", "tag": "PlayerMan", "profile": { "age": 9 },
              "components": [ { "type": "Doll", "ava": "kit/a" } ] })",
         "dolls/boy.json: profile: unknown key 'age'"},
        {"city without a thumbnail", "catalogue/girl.json",
         R"({ "icon": "kit/b", "groups": [ { "name": "Cities_girl_1", "items": [
              { "name": "City_1", "slots": ["BackgroundPicture"], "art": "kit/a" } ] } ] })",
         "catalogue/girl.json: city 'Cities_girl_1/City_1': no icon"},
        {"two cities with one thumbnail", "catalogue/girl.json",
         R"({ "icon": "kit/b", "groups": [ { "name": "Cities_girl_1", "items": [
              { "name": "City_1", "slots": ["BackgroundPicture"], "icon": "kit/a" },
              { "name": "City_2", "slots": ["BackgroundPicture"], "icon": "kit/a" } ] } ] })",
         "catalogue/girl.json: city 'Cities_girl_1/City_2': thumbnail 'a' already names the city "
         "'Cities_girl_1/City_1'"},
        {"fewer lists than boys", "catalogue/catalogue.json",
         R"({ "lists": ["catalogue/girl.json", "catalogue/boy_1.json"],
              "dolls": { "girls": ["dolls/girl.json"], "boys": ["dolls/boy.json", "dolls/boy.json"] } })",
         "catalogue/catalogue.json: lists: 2 lists for 2 boys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copying the fixture again undoes the file that the previous case replaced, so that each
        // case has exactly one bad file. It must come before the write, or the copy would put the
        // good file back over the bad one.
        CopyFixture("game/fixtures/wardrobe");
        assets.Write(c.file, c.text);
        Start();
        LoadCatalogue(false);
        const auto problems = Problems();
        // Asks for the expected line but allows others beside it, since replacing a whole file can
        // raise more problems. A girl.json with nothing but cities, for instance, no longer holds
        // the hair that the girl's doll wears by default.
        EXPECT_TRUE(Has(problems, c.expected)) << "expected: " << c.expected << "\ngot:" << Joined(problems);
        // Each case needs an engine and a catalogue of its own. The catalogue goes first, because
        // its templates are built from objects and sprites of the engine that is dropped next.
        catalogue.reset();
        engineInstance.reset();
    }
}

// Each flag of a compact entry sets the item's field of that name, and only that one.
TEST_F(CatalogueLoading, EachFlagSetsTheItemFieldOfItsName) {
    // Pairs the text of a flag with a pointer to the member it should set, so one loop can read
    // the fields by name. A new flag needs an entry here to be covered, both as a flag that is set
    // and as a field that stays false.
    const std::pair<const char*, bool EquippableItem::*> flags[] = {
        {"locking", &EquippableItem::locking},
        {"upper_cloth", &EquippableItem::upper_cloth},
        {"middle_cloth", &EquippableItem::middle_cloth},
        {"bottom_cloth", &EquippableItem::bottom_cloth},
        {"colorized", &EquippableItem::colorized},
        {"colorizedChild", &EquippableItem::colorizedChild},
        {"haveChangedIcons", &EquippableItem::haveChangedIcons},
        {"animal", &EquippableItem::animal},
    };
    std::string items;
    // Builds one item per flag and names it after the flag, for example { "name": "locking",
    // "slots": [33], "flags": ["locking"] }. The comma goes in front of an entry and is left out
    // while the string is still empty, because JSON allows none before the first element.
    for (const auto& [name, member] : flags)
        items += std::string(items.empty() ? "" : ", ") + R"({ "name": ")" + name + R"(", "slots": [33], "flags": [")" +
                 name + "\"] }";
    assets.Write("catalogue/boy_1.json", R"({ "icon": "kit/c", "groups": [ { "name": "Tops_boy_1", "icon": "kit/a",
        "bg": "kit/a", "bgSelected": "kit/a", "itemBg": "kit/a", "itemBgEquipped": "kit/a", "items": [)" +
                                             items + R"(] },
        { "name": "Eyes_boy_1", "items": [ { "name": "Eyes_b", "slots": ["Man_Eyes"] } ] } ] })");
    Start();
    LoadCatalogue(false);
    // Looks at the problems of loading alone. The lines of CheckCatalogue, which Problems() would
    // add, are not part of this test.
    EXPECT_EQ(catalogue->LoadProblems(), std::vector<std::string>{});
    for (const auto& [name, member] : flags) {
        SCOPED_TRACE(name);
        const EquippableItem* item = catalogue->FindItem(std::string("Tops_boy_1/") + name);
        ASSERT_NE(item, nullptr);
        // Reads the eight fields of each of the eight items, 64 comparisons in all. On the item
        // "locking" the field locking must be true and the other seven false, so two flags wired
        // to each other's field would show up. The string_view makes the comparison one of text;
        // two plain char pointers would be compared by address.
        for (const auto& [other, otherMember] : flags)
            EXPECT_EQ(item->*otherMember, std::string_view(other) == name) << other;
    }
}

// A doll file's profile gives the numbers of its card and its file name the key of its terms; the cities
// are the background items of the girl's list, in list order, each named by its thumbnail.
TEST_F(CatalogueLoading, DollProfilesAndCitiesComeFromTheirEntries) {
    assets.Write("dolls/girl.json", R"({ "name": "Girl", "tag": "PlayerGirl",
        "profile": { "ageDoll": 8, "growth_doll": 140, "hight_doll": 36 },
        "components": [ { "type": "Doll", "ava": "kit/a" } ] })");
    // This catalogue names lists and dolls and nothing else. The girl's list written below has no
    // Tops_girl_1 group, so a reference to one of its items would find no template and become a
    // problem line.
    assets.Write("catalogue/catalogue.json", R"({ "lists": ["catalogue/girl.json", "catalogue/boy_1.json"],
        "dolls": { "girls": ["dolls/girl.json"], "boys": ["dolls/boy.json"] } })");
    // The cities group mixes in a hat, which must not be taken for a city. The background slot is
    // written once by name and once as the number 0, and both must count. The thumbnails run b
    // before a, so a result sorted by thumbnail instead of by list order would fail.
    assets.Write("catalogue/girl.json", R"({ "icon": "kit/b",
      "groupLook": { "icon": "kit/a", "bg": "kit/a", "bgSelected": "kit/b", "itemBg": "kit/a", "itemBgEquipped": "kit/b" },
      "groups": [
        { "name": "Hair_girl_1", "items": [ { "name": "Hair_1", "slots": ["Girl_Hair"], "art": "kit/a" } ] },
        { "name": "Eyes_girl_1", "items": [ { "name": "Eyes_1", "slots": ["Girl_Eyes"], "art": "kit/a" } ] },
        { "name": "Cities_girl_1", "items": [
            { "name": "City_1_b", "slots": ["BackgroundPicture"], "icon": "kit/b" },
            { "name": "Hat", "slots": ["Girl_Hat"], "art": "kit/a" },
            { "name": "City_2_a", "slots": [0], "icon": "kit/a" } ] } ] })");
    Start();
    LoadCatalogue(false);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    const auto girls = catalogue->GirlEntries();
    ASSERT_EQ(girls.size(), 1u);
    // The key is the file name without folder and ending: dolls/girl.json gives "girl". The "name"
    // inside the file is "Girl", so the capital letter tells the two sources apart.
    EXPECT_EQ(girls[0]->key, "girl");
    EXPECT_EQ(girls[0]->profile.ageDoll, 8);
    EXPECT_EQ(girls[0]->profile.growth_doll, 140);
    EXPECT_EQ(girls[0]->profile.hight_doll, 36);
    EXPECT_EQ(girls[0]->root->GetComponent<Doll>(), catalogue->Girl(0)) << "the profile is no object key";
    const auto boys = catalogue->BoyEntries();
    ASSERT_EQ(boys.size(), 1u);
    EXPECT_EQ(boys[0]->profile.ageDoll, 0) << "no profile: zeros";
    const auto cities = catalogue->Cities();
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0].identity, "Cities_girl_1/City_1_b");
    // The key is the last part of the sprite path, so the icon kit/b gives "b". The identity is
    // still made from the names of group and item.
    EXPECT_EQ(cities[0].key, "b");
    EXPECT_EQ(cities[1].identity, "Cities_girl_1/City_2_a");
    EXPECT_EQ(cities[1].item.Get(), catalogue->FindItem("Cities_girl_1/City_2_a"));
}

// List n belongs to boy n and list 0 to the girl, so a file that cannot be read must leave an
// empty list behind. Were it skipped, boy_1.json would move from place 2 to place 1 and the first
// boy would get the second boy's clothes.
TEST_F(CatalogueLoading, AMissingListFileKeepsTheOtherListsInTheirPlaces) {
    assets.Write("catalogue/catalogue.json",
                 R"({ "lists": ["catalogue/girl.json", "catalogue/gone.json", "catalogue/boy_1.json"],
        "dolls": { "girls": ["dolls/girl.json"], "boys": ["dolls/boy.json", "dolls/boy.json"] } })");
    Start();
    LoadCatalogue(false);
    const auto problems = Problems();
    // Compares the whole list of problems, so the missing file must be the single line. The empty
    // list in its place and the boy's file named twice must raise nothing further.
    EXPECT_EQ(problems, std::vector<std::string>{"catalogue/gone.json: missing resource"});
    const auto lists = catalogue->Lists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[1]->groups.empty());
    ASSERT_FALSE(lists[2]->groups.empty());
    EXPECT_EQ(lists[2]->groups[0]->GetObject()->Name(), "Tops_boy_1") << "list 2 is still boy 2's";
}

} // namespace
