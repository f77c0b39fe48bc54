/*
 * Drives coroutines from a per-frame tick. Start takes over a coroutine frame and runs it to its
 * first wait; the awaitables record a RoutineWait in the shared RoutineState, and Tick resumes the
 * innermost coroutine once that wait is over. Nested routines transfer control directly and keep
 * the state's leaf current, so a started routine needs one entry however deep it awaits. Stopping
 * only marks an entry; Collect destroys the frame once no tick is in progress.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
RoutineScheduler* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// Entries are held by pointer so that a RoutineState keeps its address when the vector grows:
// promises and a running Start or Tick refer to it directly.
struct RoutineScheduler::Impl {
    std::vector<std::unique_ptr<RoutineState>> routines;
    // Ids begin at 1 because a RoutineHandle with id 0 is the null handle.
    uint64_t nextId = 1;
    uint64_t frame = 0;
    double scaled = 0;
    double real = 0;
    int ticking = 0;
};

// Returns the coroutine to run next. A nested routine makes its awaiter the leaf again before
// transferring to it, so that Tick resumes the right frame later; a root has no continuation, so
// it marks the state finished and control returns to Resume.
std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = std::coroutine_handle<promise_type>::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

// The child is still suspended at its start, so its state and continuation are set before its body
// runs; returning its handle starts it. Sharing the caller's state lets a wait inside the child
// park the whole chain.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = _handle.promise();
    child.state = caller.promise().state;
    child.continuation = caller;
    if (child.state) child.state->leaf = _handle;
    return _handle;
}

void Routine::await_resume() {
    // Rethrowing here lets the awaiting routine catch the child's error; if it does not, its own
    // promise stores the error for the next awaiter, up to the root.
    if (_handle && _handle.promise().error) std::rethrow_exception(_handle.promise().error);
}

void SetRoutineWait(RoutineState* state, std::coroutine_handle<Routine::promise_type> leaf, RoutineWait wait) {
    if (!state) return;
    state->leaf = leaf;
    state->wait = std::move(wait);
}

static RoutineScheduler& Sched() {
    // A routine awaited outside any scheduler has nothing to resume it; that is a programming error.
    RoutineScheduler* s = RoutineScheduler::Current();
    if (!s) {
        Log::Error("Routine waits without a running scheduler");
        std::terminate();
    }
    return *s;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frame;
    w.afterFrame = Sched().Frame();
    SetRoutineWait(h.promise().state, h, std::move(w));
}

void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::ScaledTime;
    w.afterFrame = Sched().Frame();
    // With the clock at 10.0, Seconds(0.5) waits until 10.5. Seconds(0) still waits for a later
    // frame because of afterFrame.
    w.until = Sched().ScaledClock() + seconds;
    SetRoutineWait(h.promise().state, h, std::move(w));
}

void RealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.afterFrame = Sched().Frame();
    w.until = Sched().RealClock() + seconds;
    SetRoutineWait(h.promise().state, h, std::move(w));
}

void Until::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.afterFrame = Sched().Frame();
    w.condition = condition;
    SetRoutineWait(h.promise().state, h, std::move(w));
}

RoutineScheduler::RoutineScheduler() : _impl(std::make_unique<Impl>()) {}

RoutineScheduler::~RoutineScheduler() {
    // Only roots are destroyed: an awaited child is owned by a Routine object inside its awaiter's
    // frame and goes with it.
    for (auto& r : _impl->routines)
        if (r->root) r->root.destroy();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }
void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) { g_current = scheduler; }

uint64_t RoutineScheduler::Frame() const { return _impl->frame; }
double RoutineScheduler::ScaledClock() const { return _impl->scaled; }
double RoutineScheduler::RealClock() const { return _impl->real; }

void RoutineScheduler::SetClocks(uint64_t frame, double scaledTime, double realTime) {
    _impl->frame = frame;
    _impl->scaled = scaledTime;
    _impl->real = realTime;
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner, std::string ownerName) {
    // Release keeps the parameter's destructor from destroying the frame, which now belongs to the
    // scheduler. An empty Routine gives a null handle.
    auto h = routine.Release();
    if (!h) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = _impl->nextId++;
    state->owner = owner;
    state->ownerName = std::move(ownerName);
    state->root = h;
    state->leaf = h;
    h.promise().state = state.get();
    RoutineState& s = *state;
    _impl->routines.push_back(std::move(state));
    // Copied out first, since Collect may free the state if the routine ends during this call.
    const RoutineHandle handle{s.id};
    // Runs at once up to its first wait, as a started routine does.
    RoutineScheduler* previous = g_current;
    g_current = this;
    Resume(s);
    g_current = previous;
    if (_impl->ticking == 0) Collect();
    return handle;
}

bool RoutineScheduler::Resume(RoutineState& s) {
    if (s.stopped || s.finished) return false;
    // While this is set, a nested Tick skips the routine and Collect leaves its frame alone, even
    // if the routine stops itself.
    s.running = true;
    s.leaf.resume();
    s.running = false;
    // An error propagates to the root through every awaiting routine and ends it.
    if (s.root.done()) {
        if (auto error = s.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("Routine of " + (s.ownerName.empty() ? std::string("a service") : s.ownerName) +
                           " stopped by an error: " + e.what());
            } catch (...) {
                Log::Error("Routine of " + s.ownerName + " stopped by an unknown error");
            }
        }
    }
    if (s.root.done()) s.finished = true;
    return true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : _impl->routines)
        if (r->id == handle.id) r->stopped = true;
    if (_impl->ticking == 0) Collect();
}

void RoutineScheduler::StopAll(const void* owner) {
    for (auto& r : _impl->routines)
        if (r->owner == owner) r->stopped = true;
    if (_impl->ticking == 0) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& r : _impl->routines)
        if (r->id == handle.id) return !r->stopped && !r->finished;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& r : _impl->routines)
        if (!r->stopped && !r->finished) ++n;
    return n;
}

void RoutineScheduler::Tick(uint64_t frame, double scaledTime, double realTime) {
    SetClocks(frame, scaledTime, realTime);
    RoutineScheduler* previous = g_current;
    g_current = this;
    ++_impl->ticking;
    // Routines started during this pass wait for the next frame: only the ones present now run.
    const size_t count = _impl->routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *_impl->routines[i];
        if (s.stopped || s.finished || s.running) continue;
        const RoutineWait& w = s.wait;
        // Applies to every kind: a wait set on frame 7 is first examined on frame 8.
        if (frame <= w.afterFrame) continue;
        bool ready = false;
        switch (w.kind) {
        case RoutineWait::Kind::Frame:
            ready = true;
            break;
        case RoutineWait::Kind::ScaledTime:
            // The tolerance absorbs rounding: with until at 10.5, a clock of 10.4999995 already
            // counts as reached.
            ready = scaledTime + kTimeEpsilon >= w.until;
            break;
        case RoutineWait::Kind::RealTime:
            ready = realTime + kTimeEpsilon >= w.until;
            break;
        case RoutineWait::Kind::Condition:
            ready = !w.condition || w.condition();
            break;
        }
        if (ready) Resume(s);
    }
    --_impl->ticking;
    g_current = previous;
    if (_impl->ticking == 0) Collect();
}

void RoutineScheduler::Collect() {
    // A frame's destruction runs the destructors of what it holds, which may stop or start routines
    // and so come back here: the ended states leave the list first and their frames go after it.
    auto& v = _impl->routines;
    std::vector<std::unique_ptr<RoutineState>> ended;
    for (auto& r : v)
        if ((r->stopped || r->finished) && !r->running && r->root) ended.push_back(std::move(r));
    // Moving out left null pointers; dropping them before the first destroy means a nested Collect
    // cannot meet these entries again.
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& r) { return !r || !r->root; }), v.end());
    for (auto& r : ended) {
        r->root.destroy(); // destroys awaited child frames through their owning Routine objects
        r->root = {};
    }
}

} // namespace engine
