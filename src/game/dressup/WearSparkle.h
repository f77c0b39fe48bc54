#pragma once
// WearSparkle: a short sparkle over an item the child has just put on. The sparkle is an object of its
// own on the feedback layer (app::kFeedbackLayer), which the portrait and screenshot captures leave
// out: a picture taken while it plays shows the doll as it is dressed, without it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
class Sprite;
}

namespace game {

class EquippableItem;

class WearSparkle : public engine::Component {
    BV_COMPONENT(WearSparkle, engine::Component)
public:
    std::shared_ptr<engine::Sprite> sprite;
    float duration = 0.6f;  // seconds of game time from the first glint to gone
    int sortingOrder = 500; // over everything a doll wears
    // Its size on screen at the main camera's orthographic size of 9.6, the same in a close-up.
    float scale = 1;

    // Over the middle of what the worn copy `copy` draws; a sparkle already playing starts again.
    void Play(const EquippableItem& copy);
    void PlayAt(engine::Vec2 world);
    [[nodiscard]] bool Playing() const;
    // The object that draws the sparkle (made at set-up; inactive while nothing plays).
    [[nodiscard]] engine::Object* Shown() const { return _shown.Get(); }

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine Run();
    engine::Ref<engine::Object> _shown;
    engine::RoutineHandle _running;
};

} // namespace game
