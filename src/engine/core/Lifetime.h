#pragma once
// Lifetime: marks how long an owner lives, for work that runs later, maybe handed over from another
// thread. Work bound to it does nothing once the owner is gone, so a late callback never runs
// against a freed owner. Components have Ref handles for this; plain objects (an ad unit, the
// main-thread executor) keep a Lifetime member.
//
//   engine::Lifetime _life;
//   executor.ExecuteInMainThread(_life.Bind([this] { OnLoaded(); })); // from any thread
//
// Binding reads the owner's member, so it must happen while the owner lives (a worker is stopped
// before its owner goes); the check runs where the work runs, on the thread that also ends the owner.
#include <functional>
#include <memory>

namespace engine {

class Lifetime {
public:
    Lifetime() : _token(std::make_shared<char>(0)) {}
    // A copied owner is another owner: its copy starts a life of its own.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    // `work` wrapped so that it runs only while the owner lives.
    [[nodiscard]] std::function<void()> Bind(std::function<void()> work) const {
        if (!work) return {};
        return [alive = std::weak_ptr<const char>(_token), work = std::move(work)] {
            if (!alive.expired()) work();
        };
    }

private:
    std::shared_ptr<const char> _token;
};

} // namespace engine
