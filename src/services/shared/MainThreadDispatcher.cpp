#include "services/shared/MainThreadDispatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace services {

BV_REFLECT(MainThreadDispatcher) {}

MainThreadDispatcher::~MainThreadDispatcher() { Unhook(); }

void MainThreadDispatcher::ExecuteInMainThread(std::function<void()> action) {
    if (!action) return;
    std::lock_guard guard(_lock);
    _queue.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard guard(_lock);
        batch.swap(_queue);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("MainThreadDispatcher - an action failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("MainThreadDispatcher - an action failed");
        }
    }
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard guard(_lock);
    return _queue.size();
}

void MainThreadDispatcher::Awake() {
    if (!_frameHook) _frameHook = engine::Engine::Get().AddFrameEndCallback([this] { Drain(); });
}

void MainThreadDispatcher::OnDestroy() { Unhook(); }

void MainThreadDispatcher::Unhook() {
    if (!_frameHook) return;
    if (auto* e = engine::Engine::TryGet()) e->RemoveFrameEndCallback(_frameHook);
    _frameHook = 0;
}

} // namespace services
