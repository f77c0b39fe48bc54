/*
 * Places the active children that have a rectangle in two steps: first it splits their number into
 * rows, then it walks the rows and positions each cell from the parent's centre. Running again on
 * every LateUpdate, it overwrites anchors, pivot and position set elsewhere, but leaves the
 * children's sizes alone.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace engine {

BV_REFLECT(GridLayoutGroup) {
    t.Field("columns", &GridLayoutGroup::columns);
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("stagger", &GridLayoutGroup::stagger);
}

void GridLayoutGroup::Arrange() {
    Object* o = GetObject();
    std::vector<RectTransform*> cells;
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        Object* c = o->Child(i);
        if (auto* rt = c->GetComponent<RectTransform>(); rt && c->ActiveSelf()) cells.push_back(rt);
    }
    const int wide = std::max(1, columns);
    // Never below 1, or a staggered single column would take no cells in its second row and the
    // loop below would not end.
    const int narrow = stagger ? std::max(1, wide - 1) : wide;
    // Cells per row, rows from the top.
    std::vector<int> rows;
    // Eight cells with 3 columns and stagger give rows of 3, 2 and 3.
    for (size_t left = cells.size(); left > 0;) {
        const int take = static_cast<int>(std::min<size_t>(left, rows.size() % 2 ? narrow : wide));
        rows.push_back(take);
        left -= static_cast<size_t>(take);
    }
    // Centre of the top row, y pointing up: three rows of height 100 sit at 100, 0 and -100.
    const float top = (static_cast<float>(rows.size()) - 1) * cellSize.y / 2;
    size_t next = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const float left = -(static_cast<float>(rows[r]) - 1) * cellSize.x / 2;
        for (int k = 0; k < rows[r]; ++k) {
            RectTransform* rt = cells[next++];
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
            rt->anchoredPosition = {left + static_cast<float>(k) * cellSize.x,
                                    top - static_cast<float>(r) * cellSize.y};
        }
    }
}

} // namespace engine
