#pragma once
// Lines up the active children of its object in rows of `columns` cells of `cellSize`, in sibling
// order from the top row down, each child centred in its cell. The block of rows is centred on the
// object's rectangle, and so is a row with fewer cells. With `stagger`, every second row holds one
// cell less and so sits half a cell in (a honeycomb). For choosers whose number of buttons comes
// from data.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class GridLayoutGroup : public Component {
    BV_COMPONENT(GridLayoutGroup, Component)
public:
    int columns = 1;
    Vec2 cellSize{100, 100};
    bool stagger = false;

    void LateUpdate() override { Arrange(); }
    void OnEnable() override { Arrange(); }
    void Arrange();
};

} // namespace engine
