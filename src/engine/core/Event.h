#pragma once
// Events: handlers bound by name in the data (the target object, the component type, the handler
// and its argument), plus listeners added by code. Controls and animation events use them.
//
//   "onClick": [{ "target": "/DressUpCamera", "component": "GameDressUp",
//                 "handler": "OnItemBtnPressed", "arg": "$self" }]
//
// "arg" is a number, a text, true/false, "$self" (the object holding the event), {"ref": PATH} for
// another object, or "$value" for the value the event carries (sliders, toggles).
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct EventBinding {
    Ref<Object> target;
    std::string component; // type name; the first component of that type on the target
    std::string handler;
    HandlerArg arg;
    bool passValue = false; // "$value": the invoked value is the argument
    std::string where;      // file and JSON place, for messages
};

class EventBase {
public:
    EventBase() = default;
    // A copy has the bindings only: listeners added by code belong to whoever added them.
    EventBase(const EventBase& other) : bindings(other.bindings) {}
    EventBase& operator=(const EventBase& other) {
        bindings = other.bindings;
        return *this;
    }
    EventBase(EventBase&&) noexcept = default;
    EventBase& operator=(EventBase&&) noexcept = default;

    std::vector<EventBinding> bindings;
    // Listeners added by code are not copied on clone, as they belong to whoever added them.
    [[nodiscard]] size_t ListenerCount() const { return _listeners.Count(); }
    void RemoveAllListeners() { _listeners.Clear(); }

protected:
    void InvokeBindings(const HandlerArg* value) const;
    // A listener that throws ends itself, not the event: the error is logged.
    static void CallListener(const std::function<void(const HandlerArg&)>& call, const HandlerArg& arg);
    Subscription Listen(std::function<void(const HandlerArg&)> call) {
        return _listeners.Subscribe([call = std::move(call)](const HandlerArg& arg) { CallListener(call, arg); });
    }
    Signal<const HandlerArg&> _listeners;
};

// An event without a value (button clicks, animation events).
class Event : public EventBase {
public:
    // The listener stays while the subscription is kept.
    Subscription AddListener(std::function<void()> f) {
        return Listen([f = std::move(f)](const HandlerArg&) { f(); });
    }
    void Invoke() const;
};

// An event that carries a value (slider float, toggle bool).
template <class V> class ValueEvent : public EventBase {
public:
    Subscription AddListener(std::function<void(V)> f) {
        return Listen([f = std::move(f)](const HandlerArg& a) {
            if (auto* v = std::get_if<V>(&a)) f(*v);
        });
    }
    void Invoke(V value) const {
        const HandlerArg arg{value};
        InvokeBindings(&arg);
        _listeners.Raise(arg);
    }
};

// Calls one binding now; false (with an error-log line) when it cannot.
bool InvokeBinding(const EventBinding& binding, const HandlerArg* value);
// Reads a binding list from JSON; targets resolve with the document.
void LoadBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx);
void CopyBindings(const std::vector<EventBinding>& src, std::vector<EventBinding>& dst, const CloneContext& ctx);

template <> struct FieldCodec<Event> {
    static constexpr const char* Name = "event";
    static void Load(const Json& j, Event& v, LoadContext& ctx) { LoadBindings(j, v.bindings, ctx); }
    static void Copy(const Event& s, Event& d, const CloneContext& c) { CopyBindings(s.bindings, d.bindings, c); }
    static void Validate(const Event&, FieldFlags, const Validator&, const std::string&) {}
};

template <class V> struct FieldCodec<ValueEvent<V>> {
    static constexpr const char* Name = "event";
    static void Load(const Json& j, ValueEvent<V>& v, LoadContext& ctx) { LoadBindings(j, v.bindings, ctx); }
    static void Copy(const ValueEvent<V>& s, ValueEvent<V>& d, const CloneContext& c) {
        CopyBindings(s.bindings, d.bindings, c);
    }
    static void Validate(const ValueEvent<V>&, FieldFlags, const Validator&, const std::string&) {}
};

} // namespace engine
