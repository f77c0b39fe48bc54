/*
 * Loads an input field from scene JSON, then changes its text in two ways and taps it, checking
 * that the child label follows the text and that the press shows as a tint.
 */
#include "UiFixture.h"
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

using namespace engine;

class InputFields : public uitest::UiTest {};

TEST_F(InputFields, ShowsItsTextAndLooksLikeAControl) {
    assets.Write("scenes/Ui.json", R"({"name": "Ui", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Code", "rect": {"sizeDelta": [400, 80]}, "components": [
            {"type": "Image"}, {"type": "InputField", "textComponent": "Label", "text": "A1B2-C3"}],
         "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       "components": [{"type": "Text", "text": "", "raycastTarget": false}]}]}]}]})");
    StartEngine();
    ASSERT_TRUE(engineInstance->Scenes().LoadNow("Ui")) << engineInstance->Scenes().LastError();
    auto* field = World().Find("/Canvas/Code")->GetComponent<InputField>();
    auto* label = World().Find("/Canvas/Code/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "A1B2-C3") << "shown from the start";
    EXPECT_TRUE(field->readOnly);
    // The setter reaches the label at once, with no frame in between.
    field->SetText("ZZ-9");
    EXPECT_EQ(label->text, "ZZ-9");
    // A plain write to the member cannot notify the label, so a frame has to run before the label
    // is compared.
    field->text = "set directly";
    Frames(1);
    EXPECT_EQ(label->text, "set directly");

    // The 400x80 field sits at the middle of the 1080x1920 canvas, which is this point.
    Down({540, 960});
    EXPECT_EQ(World().Find("/Canvas/Code")->GetComponent<Image>()->stateTint, field->pressedColor);
    EXPECT_EQ(field->GetObject()->localScale, Vec3::One()) << "a field is not squashed";
    Up({540, 960});
    EXPECT_EQ(label->text, "set directly") << "a tap does not change a read-only field";
}
