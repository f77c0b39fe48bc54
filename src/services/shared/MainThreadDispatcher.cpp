/*
 * Wraps each action in a handler for exceptions, binds it to the dispatcher's lifetime and posts
 * it to the engine's queue.
 */
#include "services/shared/MainThreadDispatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace services {

MainThreadDispatcher::MainThreadDispatcher() : MainThreadDispatcher(engine::Engine::Get().MainQueue()) {}

MainThreadDispatcher::MainThreadDispatcher(std::shared_ptr<engine::MainThreadQueue> queue) : _queue(std::move(queue)) {}

void MainThreadDispatcher::ExecuteInMainThread(std::function<void()> action) {
    // Calling an empty std::function would throw, so it is dropped before it takes a place in the
    // queue.
    if (!action) return;
    _queue->Post(_life.Bind([action = std::move(action)] {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("MainThreadDispatcher - an action failed: ") + e.what());
        } catch (...) {
            // Catches what doesn't derive from std::exception, so that nothing thrown escapes into
            // the queue's drain.
            engine::Log::Error("MainThreadDispatcher - an action failed");
        }
    }));
}

} // namespace services
