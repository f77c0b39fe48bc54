/*
 * Moves a list along by itself while the hint plays, then advances the tutorial. DoAnimation puts
 * Slide in _run, so ending the step early also stops the movement. Slide waits for its delay and
 * for a visible list, then runs the horizontal and the vertical movement one after the other, both
 * towards ItemPosOnRect.
 */
#include "game/tutorial/TutoPartScroll.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(TutoPartScroll) {
    t.Field("scrollRect", &TutoPartScroll::scrollRect);
    t.Field("ItemPosOnRect", &TutoPartScroll::ItemPosOnRect, engine::CanBeZero);
    t.Field("waitTime", &TutoPartScroll::waitTime, engine::CanBeZero);
    t.Field("horisontal", &TutoPartScroll::horisontal);
    t.Field("vertical", &TutoPartScroll::vertical);
    t.Field("speed", &TutoPartScroll::speed);
}

void TutoPartScroll::DoAnimation() { _run = StartRoutine(Slide()); }

engine::Routine TutoPartScroll::Slide() {
    co_await engine::Seconds(waitTime);
    while (!scrollRect || !scrollRect->GetObject()->ActiveInHierarchy()) co_await engine::NextFrame();
    PlayHint();
    if (horisontal) {
        // Moves up by 0.2 times speed each second: from 0 to 0.5 takes about 2.5 seconds at speed
        // 1. The reference is tested each frame, so a list that goes away ends the loop and the
        // step still advances.
        while (scrollRect && scrollRect->HorizontalNormalizedPosition() <= ItemPosOnRect) {
            scrollRect->SetHorizontalNormalizedPosition(scrollRect->HorizontalNormalizedPosition() +
                                                        engine::Time::DeltaTime() * 0.2f * speed);
            engine::Log::Info("Horiz pos = " + engine::Log::Number(scrollRect->HorizontalNormalizedPosition()));
            engine::Log::Info("need = " + engine::Log::Number(ItemPosOnRect));
            co_await engine::NextFrame();
        }
    }
    if (vertical) {
        // Runs downwards, so the list has to start above the target: from 1 to 0.4 takes about 3
        // seconds at speed 1.
        while (scrollRect && scrollRect->VerticalNormalizedPosition() >= ItemPosOnRect) {
            scrollRect->SetVerticalNormalizedPosition(scrollRect->VerticalNormalizedPosition() +
                                                      engine::Time::DeltaTime() * -0.2f * speed);
            engine::Log::Info("Horiz pos = " + engine::Log::Number(scrollRect->VerticalNormalizedPosition()));
            engine::Log::Info("need = " + engine::Log::Number(ItemPosOnRect));
            co_await engine::NextFrame();
        }
    }
    // Kept as the last statement: NextStep calls endAnimation, which stops _run, the routine
    // running here. With neither direction set, this is reached right after the hint starts.
    if (brain) brain->NextStep();
}

} // namespace game
