/*
 * Runs queued work on a thread of its own, by a clock that moves only when Advance is called. Post
 * files work under its due time and a running number, Loop takes out the earliest entry once it is
 * due, and Advance moves the clock and waits on _idle until nothing due is left. One mutex guards
 * the queue, the clock and both flags, and is released while a piece of work runs, so that work
 * may itself call Post.
 */
#include "sdk/sandbox/SandboxWorker.h"

#include <chrono>

namespace sdk {

namespace {
// Long enough for any sound piece of work; a hung one must not freeze the game.
constexpr auto kAdvanceTimeout = std::chrono::milliseconds(500);
} // namespace

SandboxWorker::SandboxWorker() : _thread([this] { Loop(); }) {}

SandboxWorker::~SandboxWorker() { Stop(); }

void SandboxWorker::Post(double delaySeconds, std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_stopping) return;
        // With the clock at 1.0, a delay of 0.25 is due at 1.25: an Advance of 0.125 leaves it
        // waiting, a second one runs it. A zero or negative delay is due now and runs without any
        // Advance.
        const double due = _now + (delaySeconds > 0 ? delaySeconds : 0);
        _work.emplace(std::make_pair(due, _sequence++), std::move(work));
    }
    _wake.notify_all();
}

void SandboxWorker::Advance(double seconds) {
    std::unique_lock<std::mutex> guard(_lock);
    if (seconds > 0) _now += seconds;
    _wake.notify_all();
    // Waiting releases the lock so the worker can take it. Due work that the running piece posts
    // is waited for as well.
    _idle.wait_for(guard, kAdvanceTimeout,
                   [this] { return _stopping || (!_running && (_work.empty() || _work.begin()->first.first > _now)); });
}

double SandboxWorker::Now() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _now;
}

size_t SandboxWorker::Pending() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _work.size();
}

bool SandboxWorker::IsWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }

void SandboxWorker::Stop() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
        _work.clear();
    }
    _wake.notify_all();
    _idle.notify_all();
    // A thread cannot join itself, so a Stop called from a piece of work only sets the flag, and
    // Loop ends after that work returns.
    if (_thread.joinable() && !IsWorkerThread()) _thread.join();
}

void SandboxWorker::Loop() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        _wake.wait(guard, [this] { return _stopping || (!_work.empty() && _work.begin()->first.first <= _now); });
        if (_stopping) break;
        auto node = _work.extract(_work.begin());
        _running = true;
        guard.unlock();
        node.mapped()();
        node.mapped() = nullptr; // whatever the work holds goes on this thread, outside the lock
        guard.lock();
        _running = false;
        _idle.notify_all();
    }
    _running = false;
    _idle.notify_all();
}

} // namespace sdk
