/*
 * Closures come in from any thread and leave through a swap under the mutex, so queued work is run
 * or destroyed only after the lock is released and may itself call Post without deadlocking.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace engine {

bool MainThreadQueue::Post(std::function<void()> work) {
    // An empty function counts as accepted, even on a closed queue, so Drain never meets one.
    if (!work) return true;
    std::unique_lock guard(_lock);
    if (_closed) {
        guard.unlock();
        return false; // `work` goes here, on the caller's thread, outside the lock
    }
    _work.push_back(std::move(work));
    return true;
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(_lock);
        // Work posted by the batch lands in the now empty _work.
        batch.swap(_work);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Posted work failed: ") + e.what());
        } catch (...) {
            Log::Error("Posted work failed");
        }
    }
    // Work that threw is counted too.
    return batch.size();
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard guard(_lock);
        _closed = true;
        dropped.swap(_work);
    }
    // Destroyed outside the lock: a closure's destructor may post.
}

bool MainThreadQueue::IsClosed() const {
    std::lock_guard guard(_lock);
    return _closed;
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard guard(_lock);
    return _work.size();
}

} // namespace engine
