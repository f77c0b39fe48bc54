#include "engine/core/Signal.h"

#include <algorithm>

namespace engine {

namespace detail {

// A raise under way holds slots of its own: marking them tells it to skip them.
SignalCore::~SignalCore() { Clear(); }

uint64_t SignalCore::Add(std::shared_ptr<SignalSlot> slot) {
    slot->id = _nextId++;
    _slots.push_back(std::move(slot));
    return _slots.back()->id;
}

void SignalCore::Remove(uint64_t id) {
    auto it = std::find_if(_slots.begin(), _slots.end(), [id](const auto& s) { return s->id == id; });
    if (it == _slots.end()) return;
    // Kept until the list is whole again: the handler's destructor may end other subscriptions.
    const std::shared_ptr<SignalSlot> slot = *it;
    slot->ended = true;
    _slots.erase(it);
}

void SignalCore::Clear() {
    // Moved out first: a handler's destructor may end other subscriptions of this signal.
    auto slots = std::move(_slots);
    _slots.clear();
    for (auto& s : slots) s->ended = true;
}

} // namespace detail

Subscription::Subscription(Subscription&& other) noexcept
    : _core(std::move(other._core)), _id(std::exchange(other._id, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        _core = std::move(other._core);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void Subscription::Reset() {
    if (auto core = _core.lock()) core->Remove(_id);
    _core.reset();
    _id = 0;
}

bool Subscription::Active() const {
    auto core = _core.lock();
    if (!core) return false;
    for (const auto& s : core->Slots())
        if (s->id == _id) return true;
    return false;
}

} // namespace engine
