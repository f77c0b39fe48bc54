// The colour control and the variant panel, driven by a doll wearing fixture items.
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/DressUpScene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// Checks recolouring and variant choice by dressing a doll and looking at the result. Wear puts an
// item on the girl and hands back the displayed copy; the tests then move the hue slider or press
// a variant button and inspect that copy's tint, colour code or open child. Each choice is also
// read back from the store, under a key made of an object's name, an underscore and the couple id.
// OpenScreen has to run first, since the girl and the controllers are null until it does.
class Colours : public dressuptest::DressUpScene {
protected:
    // Tint, colour code and open variant change on the displayed copy, so the copy is returned and
    // not the catalogue item.
    EquippableItem* Wear(const char* identity) {
        EquippableItem* item = Item(identity);
        girl->EquipItem(item, true);
        return girl->DisplayedCopyOf(item);
    }
    // A hue reaches the tint in a frame update, so one frame is stepped before the caller looks at
    // the colour.
    void Slide(float hue) {
        HueSlider()->SetValue(hue);
        Frames(1);
    }
    static void ExpectColor(Color actual, Color expected) {
        EXPECT_NEAR(actual.r, expected.r, 1e-4f);
        EXPECT_NEAR(actual.g, expected.g, 1e-4f);
        EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    }
    // The default of -1 lies outside the hue range of 0 to 1, so a missing key can't pass for a
    // stored hue.
    float Stored(const std::string& key) { return store->GetFloat(key, -1); }
};

TEST_F(Colours, TheHueSetsTheTintAndTheColourBand) {
    OpenScreen();
    struct Case {
        const char* what;
        float before; // a hue applied first (negative: none)
        float hue;
        Color tint;
        int code;
    };
    // The tint's value is 0.7 plus the hue: 0.5 gives 1.2 and 0.0545 gives 0.7545. The last two
    // cases first slide to 0.5, which sets code 2. That makes the return to 7 at 0.03 a real
    // change, and shows that a hue in no band leaves the earlier code 2 standing.
    const Case cases[] = {
        {"0.5: tinted with value 1.2, band 2", -1, 0.5f, Color::HSVToRGB(0.5f, 1, 1.2f), 2},
        {"0.03: white, back to the authored code", 0.5f, 0.03f, Color::White(), 7},
        {"0.0545: tinted with value 0.7545, in no band", 0.5f, 0.0545f, Color::HSVToRGB(0.0545f, 1, 0.7545f), 2},
    };
    // Each case gets a couple of its own, from 21 up, so a hue stored by an earlier case isn't
    // applied when the item is worn again.
    int couple = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Context().current_couple_id = ++couple;
        EquippableItem* copy = Wear("Tops_girl_1/Top_color");
        Frames(1);
        if (c.before >= 0) Slide(c.before);
        Slide(c.hue);
        ExpectColor(copy->GetComponent<SpriteRenderer>()->color, c.tint);
        EXPECT_EQ(copy->colorNumber, c.code);
        // The name in the key is the copy's, with its clone suffix: the first case reads
        // "Top_color(Clone)_21".
        EXPECT_FLOAT_EQ(Stored("Top_color(Clone)_" + std::to_string(couple)), c.hue);
    }
}

TEST_F(Colours, AStoredHueIsAppliedWhenTheItemIsWornAndAgainByTheSlider) {
    OpenScreen(3);
    // Must be stored before the item is worn, because wearing is what reads it; the 3 in the key
    // is the couple opened above.
    store->SetFloat("Top_color(Clone)_3", 0.6f);
    EquippableItem* copy = Wear("Tops_girl_1/Top_color");
    auto* renderer = copy->GetComponent<SpriteRenderer>();
    // Wearing tints with value 1, not yet with the slider's formula, so the same hue looks
    // different until the next frame.
    ExpectColor(renderer->color, Color::HSVToRGB(0.6f, 1, 1));
    EXPECT_FLOAT_EQ(HueSlider()->Value(), 0.6f);
    EXPECT_TRUE(Find("/Canvas/ColorButton")->ActiveSelf());
    EXPECT_EQ(ColorControl()->item.Get(), copy);
    EXPECT_EQ(ColorControl()->diaps[0].Code(), 7) << "band 0 gives the item its authored code";
    // The next frame applies it with the slider's formula (value 0.7 + h).
    Frames(1);
    ExpectColor(renderer->color, Color::HSVToRGB(0.6f, 1, 1.3f));
    EXPECT_EQ(copy->colorNumber, 2);
    EXPECT_FLOAT_EQ(Stored("Top_color(Clone)_3"), 0.6f);
}

TEST_F(Colours, AChildColouredItemKeysTheHueByTheChildsName) {
    OpenScreen(3);
    EquippableItem* copy = Wear("Tops_girl_1/Top_print");
    Frames(1);
    Slide(0.3f);
    // The tint goes to the child's renderer. At hue 0.3 the slider's formula gives a value of
    // exactly 1 (0.7 + 0.3).
    ExpectColor(copy->GetObject()->FindChild("Print")->GetComponent<SpriteRenderer>()->color,
                Color::HSVToRGB(0.3f, 1, 1));
    EXPECT_EQ(copy->colorNumber, 3);
    EXPECT_FLOAT_EQ(Stored("Print_3"), 0.3f);
    EXPECT_FALSE(store->HasKey("Top_print(Clone)_3"));
}

TEST_F(Colours, AnItemThatCannotBeRecolouredHidesTheControl) {
    OpenScreen();
    Wear("Tops_girl_1/Top_color");
    Object* button = Find("/Canvas/ColorButton");
    Object* panel = Find("/Canvas/SliderPanel");
    ASSERT_TRUE(button->ActiveSelf());
    // The toggle and the panel are switched on by hand first, otherwise the checks for hidden and
    // off below could pass without anything having been switched off.
    button->GetComponent<Toggle>()->SetIsOn(true);
    panel->SetActive(true);
    Wear("Tops_girl_1/Shirt_1");
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(button->GetComponent<Toggle>()->IsOn());
    // The slider moves nothing now.
    EquippableItem* top = girl->DisplayedCopyOf(Item("Tops_girl_1/Top_color"));
    const Color before = top->GetComponent<SpriteRenderer>()->color;
    Slide(0.5f);
    EXPECT_EQ(top->GetComponent<SpriteRenderer>()->color, before);
}

TEST_F(Colours, VariantButtonsArePooledAndTheChoiceIsKeptPerCouple) {
    OpenScreen(3);
    Object* buttons = Find("/Canvas/VariantPanel/Buttons");
    // Lists only the buttons in use: the stub and the spare pooled buttons stay as hidden children
    // of the same parent.
    auto activeButtons = [&] {
        std::vector<std::string> names;
        for (const auto& b : buttons->Children())
            if (b->ActiveSelf()) names.push_back(b->Name());
        return names;
    };
    // Variants are the copy's children, and the chosen one is the child left active.
    auto open = [](const EquippableItem* copy) {
        std::vector<std::string> names;
        for (const auto& v : copy->GetObject()->Children())
            if (v->ActiveSelf()) names.push_back(v->Name());
        return names;
    };

    EquippableItem* eyes = Wear("Eyes_girl_1/Eyes_1");
    EXPECT_TRUE(Find("/Canvas/VariantPanel")->ActiveSelf());
    EXPECT_EQ(activeButtons(), (std::vector<std::string>{"BtnStub(Clone)0", "BtnStub(Clone)1", "BtnStub(Clone)2"}));
    ASSERT_EQ(Variants()->btnItems.size(), 3u);
    EXPECT_EQ(Variants()->btnItems[2]->GetComponent<Image>()->sprite, Kit(engineInstance->GetResources(), 2));
    EXPECT_EQ(open(eyes), std::vector<std::string>{"Iris_a"});

    Variants()->btnItems[2]->Press();
    EXPECT_EQ(open(eyes), std::vector<std::string>{"Iris_c"});
    // What is stored is the variant's index counted from 0, not its name, so reordering an item's
    // variants would change what a saved choice opens.
    EXPECT_EQ(store->GetInt("Eyes_1(Clone)_3", -1), 2);

    // Worn again by the same couple: the third variant; the pool serves the buttons again.
    eyes = Wear("Eyes_girl_1/Eyes_1");
    EXPECT_EQ(open(eyes), std::vector<std::string>{"Iris_c"});
    EXPECT_EQ(Variants()->btnItems.size(), 3u);
    // Destroyed objects leave at the end of a frame, so one passes before the children are
    // counted.
    Frames(1);
    EXPECT_EQ(buttons->ChildCount(), 4u) << "the stub and three pooled buttons";

    // Another couple has chosen nothing yet.
    Context().current_couple_id = 4;
    eyes = Wear("Eyes_girl_1/Eyes_1");
    EXPECT_EQ(open(eyes), std::vector<std::string>{"Iris_a"});

    // Fewer variants: fewer buttons in use, the others hidden, none made.
    EquippableItem* two = Wear("Eyes_girl_1/Eyes_2");
    EXPECT_EQ(activeButtons().size(), 2u);
    // The pool keeps its third button although only two are active.
    EXPECT_EQ(Variants()->btnItems.size(), 3u);
    EXPECT_EQ(Variants()->btnItems[1]->GetComponent<Image>()->sprite, Kit(engineInstance->GetResources(), 2));
    Variants()->btnItems[1]->Press();
    EXPECT_EQ(open(two), std::vector<std::string>{"Iris_y"});
    EXPECT_EQ(store->GetInt("Eyes_2(Clone)_4", -1), 1);

    // An item without variants hides the panel.
    Wear("Tops_girl_1/Shirt_1");
    EXPECT_FALSE(Find("/Canvas/VariantPanel")->ActiveSelf());
    EXPECT_TRUE(activeButtons().empty());
}

TEST_F(Colours, AStoredVariantTheItemNoLongerHasOpensTheFirst) {
    OpenScreen(3);
    // Eyes_2 has two variants, so only 0 and 1 are valid indexes.
    store->SetInt("Eyes_2(Clone)_3", 5);
    enginetest::LogCapture log;
    EquippableItem* two = Wear("Eyes_girl_1/Eyes_2");
    EXPECT_TRUE(log.HasError("Variant 5 of 'Eyes_2(Clone)' does not exist"));
    EXPECT_TRUE(two->GetObject()->Child(0)->ActiveSelf());
    EXPECT_FALSE(two->GetObject()->Child(1)->ActiveSelf());
    EXPECT_EQ(Outfits().tempSave.back().full, "Eyes_girl_1/Eyes_2") << "the wear went on";
}

TEST_F(Colours, ASecondVariantPanelRemovesItself) {
    OpenScreen();
    Object* second = Object::Create("SecondPanel");
    second->AddComponent<ColorPanelItems>();
    // The extra panel is looked for only after a frame, which gives its removal time to finish.
    Frames(1);
    EXPECT_EQ(World().Find("/SecondPanel"), nullptr);
    EXPECT_EQ(ColorPanelItems::instance(), Variants());
}

} // namespace
