#pragma once
// The main-thread executor: one queue shared by all callers, guarded by one lock, drained at the
// end of every frame oldest first. It sits on a scene object that outlives scene changes.
//
// An action queued while the queue is being drained runs on the next frame, so an action that
// queues itself again can't hold the frame forever. An action that throws is logged; the ones
// after it still run. Threads that call it must be stopped before the engine goes away.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/shared/IMainThreadExecutor.h"

#include <deque>
#include <functional>
#include <mutex>

namespace services {

class MainThreadDispatcher : public engine::Component, public IMainThreadExecutor {
    BV_COMPONENT(MainThreadDispatcher, engine::Component)
public:
    ~MainThreadDispatcher() override;

    void ExecuteInMainThread(std::function<void()> action) override;
    // Runs what is queued now (the frame-end hook calls it). Main thread only.
    void Drain();
    [[nodiscard]] size_t Pending() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Unhook();
    mutable std::mutex _lock;
    std::deque<std::function<void()>> _queue;
    int _frameHook = 0;
};

} // namespace services
