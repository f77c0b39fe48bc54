#pragma once
// Shows and hides its own object from handlers bound in data ("Show", "Hide", "Toggle",
// "SetActive" with a bool, "$value" of a toggle): panels opened by buttons need no code of their own.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class ObjectSwitch : public Component {
    BV_COMPONENT(ObjectSwitch, Component)
public:
    void Show();
    void Hide();
    void Toggle();
    void SetActive(bool active);
};

} // namespace engine
