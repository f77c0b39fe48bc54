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
    std::vector<EventBinding> bindings;
    // Listeners added by code are not copied on clone, as they belong to whoever added them.
    [[nodiscard]] size_t ListenerCount() const { return _listeners.size(); }
    void RemoveListener(int id);
    void RemoveAllListeners() { _listeners.clear(); }

protected:
    void InvokeBindings(const HandlerArg* value) const;
    // A listener that throws ends itself, not the event: the error is logged.
    static void CallListener(const std::function<void(const HandlerArg&)>& call, const HandlerArg& arg);
    struct Listener {
        int id;
        std::function<void(const HandlerArg&)> call;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

// An event without a value (button clicks, animation events).
class Event : public EventBase {
public:
    int AddListener(std::function<void()> f) {
        _listeners.push_back({_nextId, [f = std::move(f)](const HandlerArg&) { f(); }});
        return _nextId++;
    }
    void Invoke() const;
};

// An event that carries a value (slider float, toggle bool).
template <class V> class ValueEvent : public EventBase {
public:
    int AddListener(std::function<void(V)> f) {
        _listeners.push_back({_nextId, [f = std::move(f)](const HandlerArg& a) {
                                  if (auto* v = std::get_if<V>(&a)) f(*v);
                              }});
        return _nextId++;
    }
    void Invoke(V value) const {
        const HandlerArg arg{value};
        InvokeBindings(&arg);
        auto copy = _listeners;
        for (auto& l : copy) CallListener(l.call, arg);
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
