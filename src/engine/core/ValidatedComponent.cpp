#include "engine/core/ValidatedComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <exception>
#include <string>
#include <vector>

namespace engine {

BV_REFLECT(ValidatedComponent) {}

namespace {

bool AddableInRuntime(const TypeInfo& type) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t->canBeAddedInRuntime) return true;
    return false;
}

std::string Where(const Component& c) { return ObjectPath(c.GetObject()) + " (" + c.Type().name + ")"; }

// Fills the AutoLink fields; a field left empty is a problem unless it may be null.
void LinkFields(Component& c, std::vector<std::string>& problems) {
    Object& self = *c.GetObject();
    c.Type().ForEachField([&](const FieldInfo& f) {
        if (!(f.flags & AutoLink) || !f.autoLink) return;
        f.autoLink(&c, self);
        bool linked = false;
        if (f.references) f.references(&c, [&](EngineObject&) { linked = true; });
        if (!linked && !(f.flags & CanBeNull))
            problems.push_back(Where(c) + " field '" + f.name + "': nothing of its type on the object to link");
    });
}

// Set-up dependencies in preparation order: same object first, then reference targets.
std::vector<Ref<ValidatedComponent>> Dependencies(ValidatedComponent& c) {
    std::vector<Ref<ValidatedComponent>> out;
    auto add = [&](Component* d) {
        auto* v = dynamic_cast<ValidatedComponent*>(d);
        if (!v || v == &c || v->IsSetUp()) return;
        Object* o = v->GetObject();
        if (!o || !o->IsLive() || o->IsDestroying()) return;
        for (const auto& seen : out)
            if (seen == v) return;
        out.push_back(v);
    };
    for (const auto& other : c.GetObject()->Components()) add(other.get());
    c.Type().ForEachField([&](const FieldInfo& f) {
        if (!f.references || (f.flags & AutoLink)) return; // AutoLink targets sit on the same object
        f.references(&c, [&](EngineObject& target) {
            if (auto* o = dynamic_cast<Object*>(&target)) {
                for (const auto& comp : o->Components()) add(comp.get());
            } else {
                add(dynamic_cast<Component*>(&target));
            }
        });
    });
    return out;
}

} // namespace

void ValidatedComponent::Awake() { Prepare(*this); }

void ValidatedComponent::Prepare(ValidatedComponent& c) {
    if (c._state != State::NotPrepared) return; // done, or being prepared further up (a cycle)
    c._state = State::Preparing;
    if (c.AddedAtRunTime() && AddableInRuntime(c.Type())) {
        Log::Info(c.Type().name + " on '" + ObjectPath(c.GetObject()) +
                  "' was added at run time: its fields are neither linked nor checked");
    } else {
        std::vector<std::string> problems;
        LinkFields(c, problems);
        ValidateComponent(c, problems);
        for (const auto& p : problems) Log::Error(p);
        // Set-ups run user code that may destroy what was listed, or `c` itself: go by handles.
        const Ref<ValidatedComponent> self(&c);
        for (const auto& d : Dependencies(c))
            if (ValidatedComponent* live = d.Get()) Prepare(*live);
        if (!self) return;
    }
    c._state = State::SetUp;
    // As the engine guards its hooks: a failing set-up ends that set-up only, not the dependant's.
    try {
        c.OnAwake();
    } catch (const std::exception& e) {
        Log::Error("Awake of " + c.Type().name + " on '" + ObjectPath(c.GetObject()) + "' failed: " + e.what());
    }
}

} // namespace engine
