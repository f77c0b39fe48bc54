#pragma once
// The main-thread executor: a face over the engine's one queue (Engine::Post), so that there is one
// queue and one lock for every caller, drained at the end of every frame oldest first.
//
// It is a plain object that lives as long as its owner (the container: after every scene object,
// so after whatever hands work to it). An action still queued when the dispatcher goes is dropped,
// and so is one given after the engine is gone: a late callback never runs against freed objects.
// An action queued while the queue is being drained runs on the next frame; an action that throws
// is logged and the ones after it still run. Threads that call it are stopped by their owners
// before the dispatcher goes.
#include "engine/core/Lifetime.h"
#include "engine/core/MainThreadQueue.h"
#include "services/shared/IMainThreadExecutor.h"

#include <functional>
#include <memory>

namespace services {

class MainThreadDispatcher final : public IMainThreadExecutor {
public:
    // Over the current engine's queue.
    MainThreadDispatcher();
    explicit MainThreadDispatcher(std::shared_ptr<engine::MainThreadQueue> queue);

    void ExecuteInMainThread(std::function<void()> action) override;
    // Actions waiting in the engine's queue (this dispatcher's and other posters').
    [[nodiscard]] size_t Pending() const { return _queue->Pending(); }

private:
    const std::shared_ptr<engine::MainThreadQueue> _queue;
    engine::Lifetime _life;
};

} // namespace services
