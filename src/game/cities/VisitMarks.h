#pragma once
// VisitMarks: how many more plays open the next city, as a picture a child reads without words: one
// mark per play a city needs (its Image children), filled for the plays already counted, empty for
// the ones still to go. The locked city's card shows it beside the lock.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>

namespace engine {
class Sprite;
}

namespace game {

class VisitMarks : public engine::Component {
    BV_COMPONENT(VisitMarks, engine::Component)
public:
    std::shared_ptr<engine::Sprite> done;
    std::shared_ptr<engine::Sprite> toGo;

    // Shows the marks with the first `counted` filled (clamped to the marks there are).
    void Show(int counted);
    void Hide();
    // Filled marks shown now (0 when hidden).
    [[nodiscard]] int Filled() const;
};

} // namespace game
