#pragma once
// Taps and drags on the dress-up screen outside the UI: the first touch, or the left mouse button
// when there is no touch. A press over the UI (any canvas: the screen's own, a panel shown over it)
// raises nothing, so buttons and panels never also tap a doll below them.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "engine/core/ValidatedComponent.h"

namespace engine {
class Canvas;
}

namespace game {

class TouchScreen : public engine::ValidatedComponent {
    BV_COMPONENT(TouchScreen, engine::ValidatedComponent)
public:
    engine::Vec3 vTouchStart;
    engine::Vec3 vTouchLastPos;
    float tapTolerancePixels = 10;
    bool bIsDragging = false;
    engine::Signal<engine::Vec3> OnTouchDownEvent;
    engine::Signal<engine::Vec3, engine::Vec3> OnDragEvent; // (delta, position)
    engine::Signal<engine::Vec3> OnTouchUpEvent;
    engine::Signal<engine::Vec3> OnTapEvent;
    engine::Signal<> OnCanceledTapEvent;
    engine::Ref<engine::Canvas> rootUICanvas;

    void Update() override;

protected:
    void OnAwake() override;

private:
    [[nodiscard]] bool IsOverUi(engine::Vec2 position) const;
    void TouchBegan(engine::Vec3 p);
    void Moved(engine::Vec3 p, bool mouse);
    void Ended(engine::Vec3 p, bool mouse);
};

} // namespace game
