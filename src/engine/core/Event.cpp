/*
 * Loads, copies and calls event handlers that the data names by target object, component type and
 * handler. LoadBindings checks the names at load time and defers object references until they can
 * be resolved; InvokeBinding looks the component and handler up again on each call, because the
 * target may have changed or gone since. Failed lookups and standard exceptions from a handler are
 * logged, so the remaining bindings still run. CopyBindings points a clone's bindings at the
 * clone's own objects where the context remaps them.
 */
#include "engine/core/Event.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

void EventBase::InvokeBindings(const HandlerArg* value) const {
    // A copy: a handler may change the bindings (for example by destroying the control).
    const auto copy = bindings;
    for (const auto& b : copy) InvokeBinding(b, value);
}

// Each listener added through Listen is wrapped in this call. Only exceptions derived from
// std::exception are caught; others pass through to the caller.
void EventBase::CallListener(const std::function<void(const HandlerArg&)>& call, const HandlerArg& arg) {
    try {
        call(arg);
    } catch (const std::exception& e) {
        Log::Error(std::string("Event listener failed: ") + e.what());
    }
}

void Event::Invoke() const {
    // Bindings from the data run before the listeners added by code. The null says there is no
    // value, so a "$value" binding falls back to its stored arg.
    InvokeBindings(nullptr);
    _listeners.Raise(HandlerArg{});
}

bool InvokeBinding(const EventBinding& b, const HandlerArg* value) {
    Object* target = b.target.Get();
    if (!target) {
        Log::Error("Handler " + b.handler + " not called: its target is gone (" + b.where + ")");
        return false;
    }
    const TypeInfo* type = TypeRegistry::Find(b.component);
    Component* c = type ? target->GetComponent(*type) : nullptr;
    if (!c) {
        Log::Error("Handler " + b.handler + " not called: '" + target->Path() + "' has no " + b.component + " (" +
                   b.where + ")");
        return false;
    }
    // Searched on the type of the component found, while LoadBindings checks the type named in the
    // data.
    const HandlerInfo* h = c->Type().FindHandler(b.handler);
    if (!h) {
        Log::Error(b.component + " has no handler " + b.handler + " (" + b.where + ")");
        return false;
    }
    try {
        // A slider at 0.5 passes 0.5 to a "$value" binding, while a binding with arg 3 gets 3
        // whatever the slider says.
        h->call(*c, b.passValue && value ? *value : b.arg);
    } catch (const std::exception& e) {
        // An error inside a handler ends that handler; the frame goes on.
        Log::Error(b.component + "." + b.handler + " failed: " + e.what());
        return false;
    }
    return true;
}

void LoadBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of handler bindings");
    out.clear();
    // Sized once before the loop: the deferred callbacks below keep pointers to the elements, so
    // the vector must not grow or move its storage until the references are resolved.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        auto element = ctx.Index(i);
        const Json& e = j[i];
        if (!e.is_object()) ctx.Fail("expected a binding {target, component, handler}");
        EventBinding& b = out[i];
        // Taken before a key is entered, so later messages name the binding as a whole.
        b.where = ctx.Here().Text();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "handler" && it.key() != "arg")
                ctx.Fail("unknown binding key '" + it.key() + "'");
        if (!e.contains("component") || !e["component"].is_string()) ctx.Fail("binding needs a component type");
        if (!e.contains("handler") || !e["handler"].is_string()) ctx.Fail("binding needs a handler name");
        b.component = e["component"].get<std::string>();
        b.handler = e["handler"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(b.component);
        // A wrong type or handler name is reported when the data is loaded, not at the first
        // click.
        if (!type) ctx.Fail("unknown component type '" + b.component + "'");
        const HandlerInfo* h = type->FindHandler(b.handler);
        if (!h) ctx.Fail(b.component + " has no handler '" + b.handler + "'");
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            if (a.is_boolean()) {
                b.arg = a.get<bool>();
            } else if (a.is_number_integer()) {
                // Integers are tested before numbers in general, since is_number is true for both:
                // 3 becomes an int, 3.0 a float.
                auto at = ctx.Key("arg");
                int64_t v = 0;
                ctx.ReadInteger(a, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                b.arg = static_cast<int>(v);
            } else if (a.is_number()) {
                auto at = ctx.Key("arg");
                float v = 0;
                ctx.Read(a, v);
                b.arg = v;
            } else if (a.is_string() && a.get<std::string>() == "$value") {
                // The two special texts are tested before plain strings, so "$value" and "$self"
                // can't be passed as ordinary text.
                b.passValue = true;
            } else if (a.is_string() && a.get<std::string>() == "$self") {
                b.arg = Ref<Object>(ctx.self);
            } else if (a.is_string()) {
                b.arg = a.get<std::string>();
            } else if (a.is_object() && a.contains("ref")) {
                EventBinding* bp = &b;
                auto at = ctx.Key("arg");
                auto ref = ctx.Key("ref");
                DeferObjectRef(a["ref"], ctx, [bp](Object* o) { bp->arg = Ref<Object>(o); });
            } else {
                ctx.Fail("unsupported handler argument");
            }
        }
        EventBinding* bp = &b;
        const JsonPlace here = ctx.Here(); // the binding: its target is what it lacks
        auto at = ctx.Key("target");
        if (!e.contains("target")) ctx.Fail("binding needs a target");
        const TypeInfo* t = type;
        // Runs once the target is resolved, when this loop's place guards are gone; that is why
        // the place is captured by copy. Whether the target has the component can only be checked
        // then.
        DeferObjectRef(e["target"], ctx, [bp, here, t](Object* o) {
            if (!o) throw here.Error("binding target is null");
            if (!o->GetComponent(*t))
                throw here.Error("target '" + o->Path() + "' has no " + t->name + " for handler " + bp->handler);
            bp->target = Ref<Object>(o);
        });
    }
}

void CopyBindings(const std::vector<EventBinding>& src, std::vector<EventBinding>& dst, const CloneContext& ctx) {
    // Copies everything first, then remaps just what refers to objects: the target and an object
    // argument. Numbers and texts stay as they are, and so does the place shown in messages.
    dst = src;
    for (size_t i = 0; i < src.size(); ++i) {
        dst[i].target = ctx.Remap(src[i].target);
        if (auto* r = std::get_if<Ref<Object>>(&src[i].arg)) dst[i].arg = ctx.Remap(*r);
    }
}

} // namespace engine
