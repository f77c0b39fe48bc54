#pragma once
// Signal<Args...>: a code-side event. Subscribers are called in subscription order; a subscriber
// may unsubscribe itself or others while the signal is being raised (the raise works on a copy).
// Main thread only.
//
//   int id = ApplicationEventService::OnAppFocus.Subscribe([](bool hasFocus) { ... });
//   ApplicationEventService::OnAppFocus.Unsubscribe(id);
#include <functional>
#include <utility>
#include <vector>

namespace services {

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the id that Unsubscribe takes; never 0.
    int Subscribe(Handler handler) {
        _handlers.emplace_back(_nextId, std::move(handler));
        return _nextId++;
    }
    void Unsubscribe(int id) {
        std::erase_if(_handlers, [id](const auto& h) { return h.first == id; });
    }
    void Clear() { _handlers.clear(); }
    [[nodiscard]] size_t Count() const { return _handlers.size(); }

    // With no subscriber nothing happens.
    void Raise(Args... args) const {
        auto copy = _handlers;
        for (auto& [id, h] : copy)
            if (IsSubscribed(id)) h(args...);
    }

private:
    [[nodiscard]] bool IsSubscribed(int id) const {
        for (auto& h : _handlers)
            if (h.first == id) return true;
        return false;
    }
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 1;
};

} // namespace services
