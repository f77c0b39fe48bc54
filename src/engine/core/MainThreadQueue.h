#pragma once
// The engine's one queue of work for the main thread, behind one lock. Any thread posts; the frame
// loop drains it at the end of every frame, oldest first. Work posted while the queue is being
// drained runs on the next drain, so work that posts itself again can't hold a frame forever; work
// that throws is logged and the rest still runs.
//
// The engine closes its queue before its world's objects go: work posted after that (a worker
// thread calling back late) is dropped, never run. Whoever posts from another thread may keep the
// queue (shared) so that a late post finds it closed instead of gone.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Any thread. False when the queue is closed: the work is dropped.
    bool Post(std::function<void()> work);
    // Main thread. Runs the work queued before the call; returns how much ran.
    size_t Drain();
    // Refuses later work and drops what is queued (without running it).
    void Close();
    [[nodiscard]] bool IsClosed() const;
    [[nodiscard]] size_t Pending() const;

private:
    mutable std::mutex _lock;
    std::vector<std::function<void()>> _work;
    bool _closed = false;
};

} // namespace engine
