/*
 * Times a press on a card frame by frame and swaps the card's own button for its delete button.
 * Pointer down starts the timing, the update adds up the time and pointer up resets it, while
 * activeDelete_btn outlives the release to tell the next press what to do.
 */
#include "game/couples/ButtonCouples.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace game {

using namespace engine;

BV_REFLECT(ButtonCouples) {
    t.Field("long_tap", &ButtonCouples::long_tap, RuntimeOnly);
    t.Field("timer_long_tap", &ButtonCouples::timer_long_tap, CanBeZero | RuntimeOnly);
    t.Field("delete_btn", &ButtonCouples::delete_btn);
    t.Field("activeDelete_btn", &ButtonCouples::activeDelete_btn, RuntimeOnly);
}

Button* ButtonCouples::CardButton() const { return GetObject()->GetComponent<Button>(); }

void ButtonCouples::OnPointerDown(PointerEventData&) {
    long_tap = true;
    if (delete_btn) delete_btn->SetActive(false);
    if (!activeDelete_btn) {
        if (Button* b = CardButton()) b->SetEnabled(true);
    } else {
        // The card's button stays disabled for this press; with the flag cleared, the following
        // press enables it.
        activeDelete_btn = false;
    }
}

void ButtonCouples::OnPointerUp(PointerEventData&) {
    long_tap = false;
    timer_long_tap = 0;
}

void ButtonCouples::Update() {
    if (!long_tap) return;
    timer_long_tap += Time::DeltaTime();
    if (timer_long_tap > kLongTapSeconds) {
        activeDelete_btn = true;
        if (Button* b = CardButton()) b->SetEnabled(false);
        if (delete_btn) delete_btn->SetActive(true);
    }
}

} // namespace game
