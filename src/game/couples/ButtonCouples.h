#pragma once
// ButtonCouples: the long press on a couple card. Holding the card for more than half a second shows
// its delete button and disables the card's button, so that release does not open the couple; the
// next press only hides the delete button again, and the press after that opens the couple.
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
}

namespace game {

class ButtonCouples : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    BV_COMPONENT(ButtonCouples, engine::Component)
public:
    static constexpr float kLongTapSeconds = 0.5f;

    bool long_tap = false;
    float timer_long_tap = 0;
    engine::Ref<engine::Object> delete_btn;
    bool activeDelete_btn = false;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void Update() override;

private:
    [[nodiscard]] engine::Button* CardButton() const;
};

} // namespace game
