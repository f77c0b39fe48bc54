#pragma once
// Signal<Args...>: a code-side event. Subscribe returns a Subscription that ends the subscription
// when it is destroyed or reset; the subscriber keeps it as a member. Main thread only.
//
//   engine::Subscription _focus;
//   _focus = engine.OnFocus().Subscribe([this](bool focused) { ... });
//
// Handlers run in subscription order. A raise works on the handlers subscribed when it began: one
// subscribed meanwhile waits for the next raise, one ended meanwhile (even by the handler before it)
// is not called. A subscription may outlive its signal; it then does nothing when it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// The handler list behind a signal, shared with its subscriptions through weak handles.
struct SignalSlot {
    virtual ~SignalSlot() = default;
    uint64_t id = 0;
    bool ended = false;
};

class SignalCore {
public:
    ~SignalCore();
    uint64_t Add(std::shared_ptr<SignalSlot> slot);
    void Remove(uint64_t id);
    void Clear();
    [[nodiscard]] size_t Count() const { return _slots.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<SignalSlot>>& Slots() const { return _slots; }

private:
    std::vector<std::shared_ptr<SignalSlot>> _slots;
    uint64_t _nextId = 1;
};

} // namespace detail

// One handler's place in one signal. Move-only; empty when default-made, moved from, or reset.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now: the handler is not called again, even by a raise under way.
    void Reset();
    // The handler is still subscribed (the signal lives and neither side ended it).
    [[nodiscard]] bool Active() const;
    explicit operator bool() const { return Active(); }

private:
    template <class...> friend class Signal;
    Subscription(std::weak_ptr<detail::SignalCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}
    std::weak_ptr<detail::SignalCore> _core;
    uint64_t _id = 0;
};

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : _core(std::make_shared<detail::SignalCore>()) {}
    // The handlers belong to whoever subscribed them: a signal is not copied. A move takes the
    // handlers along (their subscriptions follow); the moved-from signal is empty and usable.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    Signal(Signal&& other) noexcept : _core(std::exchange(other._core, std::make_shared<detail::SignalCore>())) {}
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) _core = std::exchange(other._core, std::make_shared<detail::SignalCore>());
        return *this;
    }

    // An empty handler subscribes nothing (the subscription is empty).
    Subscription Subscribe(Handler handler) {
        if (!handler) return {};
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        const uint64_t id = _core->Add(std::move(slot));
        return Subscription(_core, id);
    }

    // With no subscriber nothing happens. A handler may destroy the signal: the rest are skipped.
    void Raise(Args... args) const {
        const std::vector<std::shared_ptr<detail::SignalSlot>> snapshot = _core->Slots();
        for (const auto& s : snapshot)
            if (!s->ended) static_cast<const Slot&>(*s).handler(args...);
    }

    // Ends every subscription.
    void Clear() { _core->Clear(); }
    [[nodiscard]] size_t Count() const { return _core->Count(); }

private:
    struct Slot : detail::SignalSlot {
        Handler handler;
    };
    std::shared_ptr<detail::SignalCore> _core;
};

} // namespace engine
