#pragma once
// Hands work from any thread to the main thread, through the engine's one queue.
#include <functional>

namespace services {

class IMainThreadExecutor {
public:
    virtual ~IMainThreadExecutor() = default;
    // Safe from any thread while the executor lives (it outlives the scene objects). The action runs
    // later on the main thread; actions run one after another in the order they were given (across
    // all callers). An action given once the engine is being taken down is dropped.
    virtual void ExecuteInMainThread(std::function<void()> action) = 0;
};

} // namespace services
