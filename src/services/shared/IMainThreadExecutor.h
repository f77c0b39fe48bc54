#pragma once
// Hands work from any thread to the main thread.
#include <functional>

namespace services {

class IMainThreadExecutor {
public:
    virtual ~IMainThreadExecutor() = default;
    // Safe from any thread. The action runs later on the main thread; actions run one after
    // another in the order they were given (across all callers).
    virtual void ExecuteInMainThread(std::function<void()> action) = 0;
};

} // namespace services
