/*
 * Pushes `text` into the bound text component, at once from SetText and again on enabling and
 * every LateUpdate, so direct writes to the field show up too.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Graphic.h"

namespace engine {

BV_REFLECT(InputField) {
    t.Field("textComponent", &InputField::textComponent);
    t.Field("text", &InputField::text, CanBeEmpty);
    t.Field("readOnly", &InputField::readOnly);
}

void InputField::SetText(std::string value) {
    text = std::move(value);
    Show();
}

void InputField::Show() {
    // Does nothing without a text component.
    if (Text* t = textComponent.Get(); t && t->text != text) t->text = text;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    Show();
}

} // namespace engine
