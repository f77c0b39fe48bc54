#pragma once
// InputField: a text field that shows `text` through its text component and looks like a
// control (tinted when pressed or disabled). Read-only: there is no typing; `readOnly` is kept for
// the data, and a field that is not read-only behaves the same.
#include "engine/ui/Button.h"

#include <string>

namespace engine {

class Text;

class InputField : public Selectable {
    BV_COMPONENT(InputField, Selectable)
public:
    // A field is not squashed when pressed.
    InputField() { pressedScale = 1; }

    Ref<Text> textComponent;
    std::string text;
    bool readOnly = true;

    // Shows `value` at once.
    void SetText(std::string value);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Show();
};

} // namespace engine
