/*
 * Gives an ad unit its timed steps and its way back to the main thread. Wait wraps CorWait in
 * StartCor, which needs the routine host, while CallInMainThread needs the executor; if either is
 * not set, the work is dropped with an error line.
 */
#include "ads/core/BaseAdScript.h"

#include "engine/core/Log.h"
#include "services/shared/IMainThreadExecutor.h"

namespace ads {

engine::RoutineHandle BaseAdScript::StartCor(engine::Routine routine) {
    engine::Component* player = coroutinePlayer.Get();
    if (!player) {
        engine::Log::Error(ScriptName() + " - no routine host: Init must give one before timed steps start");
        return {};
    }
    return player->StartRoutine(std::move(routine));
}

void BaseAdScript::StopCor(engine::RoutineHandle handle) {
    if (engine::Component* player = coroutinePlayer.Get()) player->StopRoutine(handle);
}

engine::RoutineHandle BaseAdScript::Wait(float seconds, std::function<void()> action) {
    return StartCor(CorWait(seconds, std::move(action)));
}

// Static and with its own copy of the action, so the wait itself uses nothing of the unit;
// whatever the action captures must still be alive when it runs.
engine::Routine BaseAdScript::CorWait(float seconds, std::function<void()> action) {
    co_await engine::RealSeconds(seconds);
    if (action) action();
}

void BaseAdScript::CallInMainThread(std::function<void()> action) {
    if (!mainThreadExecutor) {
        // Not thread-safe to report from here in general, but it is a wiring fault that must show.
        engine::Log::Error(ScriptName() + " - no main-thread executor: Init must give one");
        return;
    }
    mainThreadExecutor->ExecuteInMainThread(_life.Bind(std::move(action)));
}

} // namespace ads
