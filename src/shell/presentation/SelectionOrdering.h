#pragma once
// Keeps the doll nearest to `center` drawn on top in a carousel: every frame the dolls are sorted
// by distance from `center` and the farthest takes the first sibling index, each nearer one the next.
// The dolls are expected to be siblings.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace app {

class SelectionOrdering : public engine::Component {
    BV_COMPONENT(SelectionOrdering, engine::Component)
public:
    std::vector<engine::Ref<engine::Object>> dolls;
    engine::Ref<engine::Object> center;

    void Update() override;
};

} // namespace app
