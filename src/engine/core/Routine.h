#pragma once
// Routines: C++20 coroutines that wait frames, seconds of game time, seconds of real time or a
// condition. A component starts its own (they stop when it is disabled with its object or
// destroyed); services run theirs on a host key of their own.
//
//   Routine Blink(Image* img) {
//       for (;;) { img->color.a = 0; co_await Seconds(0.5f); img->color.a = 1; co_await NextFrame(); }
//   }
//
// A started routine runs at once until its first wait. Waiting on another Routine runs it to its end
// inside the waiting one. An exception ends the routine with an error-log line; the frame goes on.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;        // shared by a started routine and the ones it awaits
        std::coroutine_handle<> continuation; // the routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it inside the caller.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
    void await_resume();

    // For the scheduler: gives up ownership of the coroutine frame.
    std::coroutine_handle<promise_type> Release() { return std::exchange(_handle, {}); }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    std::coroutine_handle<promise_type> _handle;
};

// What a started routine is waiting for.
struct RoutineWait {
    enum class Kind { Frame, ScaledTime, RealTime, Condition };
    Kind kind = Kind::Frame;
    uint64_t afterFrame = 0;         // Frame: resume on a frame later than this
    double until = 0;                // ScaledTime / RealTime: resume once the clock reaches this
    std::function<bool()> condition; // Condition: resume on a later frame once true
};

struct RoutineState {
    uint64_t id = 0;
    const void* owner = nullptr;
    std::string ownerName;
    std::coroutine_handle<Routine::promise_type> root;
    std::coroutine_handle<Routine::promise_type> leaf; // innermost running routine
    RoutineWait wait;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

void SetRoutineWait(RoutineState* state, std::coroutine_handle<Routine::promise_type> leaf, RoutineWait wait);

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled by the time scale).
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the condition holds.
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    uint64_t id = 0;
    [[nodiscard]] bool IsNull() const { return id == 0; }
};

// Runs every started routine once per frame, in start order. Main thread only.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineHandle Start(Routine routine, const void* owner, std::string ownerName = {});
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] size_t Count() const;
    // Resumes the routines whose wait is over. Called once per frame by the frame loop.
    void Tick(uint64_t frame, double scaledTime, double realTime);
    // The clocks a wait measures against (set by the frame loop before updates).
    void SetClocks(uint64_t frame, double scaledTime, double realTime);

    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* scheduler);

private:
    friend void SetRoutineWait(RoutineState*, std::coroutine_handle<Routine::promise_type>, RoutineWait);
    friend struct NextFrame;
    friend struct Seconds;
    friend struct RealSeconds;
    friend struct Until;
    bool Resume(RoutineState& state);
    void Collect();
    struct Impl;
    std::unique_ptr<Impl> _impl;

public:
    [[nodiscard]] uint64_t Frame() const;
    [[nodiscard]] double ScaledClock() const;
    [[nodiscard]] double RealClock() const;
};

} // namespace engine
