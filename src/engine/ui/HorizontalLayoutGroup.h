#pragma once
// Lines up the active children of its object from left to right (sibling order), vertically centred,
// each at its own size: rows of buttons whose number changes at run time.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
    BV_COMPONENT(HorizontalLayoutGroup, Component)
public:
    float spacing = 0;
    float paddingLeft = 0;
    // Centre the row in the parent's width instead of starting at the left padding.
    bool centre = false;

    void LateUpdate() override { Arrange(); }
    void OnEnable() override { Arrange(); }
    void Arrange();
};

} // namespace engine
