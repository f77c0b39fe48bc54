#pragma once
// The thread a sandbox SDK calls back on, as the real SDKs call back on threads of their own.
//
// Work is given with a delay on the sandbox clock, which the sandbox stage advances by the frame's
// real time each frame: a headless run (tests, the autoplay tool, which step frames faster than the
// wall clock) sees the same latencies as a player does. AdvanceTo runs on the main thread and waits
// (briefly) until the work that fell due has run on the worker, so a callback posted to the main
// thread there is drained in the same frame every run.
//
// Stop joins the thread and drops whatever is pending; the owner of the callbacks stops the worker
// before those callbacks' targets go.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sdk {

class SandboxWorker {
public:
    SandboxWorker();
    ~SandboxWorker();
    SandboxWorker(const SandboxWorker&) = delete;
    SandboxWorker& operator=(const SandboxWorker&) = delete;

    // Any thread. Runs `work` on the worker once the clock has moved `delaySeconds` past now; work
    // due at the same time runs in the order given. Dropped once stopped.
    void Post(double delaySeconds, std::function<void()> work);
    // Main thread: the clock moves on by `seconds`; returns when the work due by then has run (or
    // after a short time-out, should a piece of work hang).
    void Advance(double seconds);
    [[nodiscard]] double Now() const;
    // Pieces of work waiting (due or not).
    [[nodiscard]] size_t Pending() const;
    // Whether the caller runs on the worker thread.
    [[nodiscard]] bool IsWorkerThread() const;
    // Joins the thread; pending work is dropped. Safe to call twice.
    void Stop();

private:
    void Loop();

    mutable std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::multimap<std::pair<double, unsigned long>, std::function<void()>> _work;
    unsigned long _sequence = 0;
    double _now = 0;
    bool _running = false; // a piece of work is running now
    bool _stopping = false;
    std::thread _thread;
};

} // namespace sdk
