/*
 * Loads, copies and validates objects by walking their field descriptions and calling the
 * functions stored in each one. Types enter a name-keyed registry during static initialisation,
 * and lookups then climb from a type to its bases. Loading goes from a JSON key to a described
 * field to that field's codec, which calls back into the Load helpers here. Path references are
 * only queued while loading, so whoever drives the load has to run the context's pending list once
 * the document's objects exist. Validation gathers its findings as text lines instead of stopping
 * at the first.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

// Without a problems list the finding is dropped. ValidateRecord searches for the "field '"
// wording to insert its prefix, so the two must change together.
void Validator::Problem(const std::string& field, const std::string& what) const {
    if (problems) problems->push_back(where + " field '" + field + "': " + what);
}

bool JsonIsNull(const Json& j) { return j.is_null(); }
bool JsonIsArray(const Json& j) { return j.is_array(); }
size_t JsonSize(const Json& j) { return j.size(); }
const Json& JsonAt(const Json& j, size_t i) { return j.at(i); }

std::string ObjectPath(const Object* object) { return object ? object->Path() : std::string("(none)"); }

// The context stops at the first problem: each read either sets its value or throws.
void LoadBool(const Json& j, bool& out, LoadContext& ctx) { ctx.Read(j, out); }

void LoadInt(const Json& j, long long& out, LoadContext& ctx, long long min, long long max) {
    int64_t v = 0;
    ctx.ReadInteger(j, v, min, max, true);
    out = v;
}

void LoadFloat(const Json& j, double& out, LoadContext& ctx) { ctx.Read(j, out); }
void LoadFloat(const Json& j, float& out, LoadContext& ctx) { ctx.Read(j, out); }

void LoadString(const Json& j, std::string& out, LoadContext& ctx) { ctx.Read(j, out); }

// `out` needs room for `count` floats. Missing trailing numbers leave their slots as they were:
// [4, 5] read with a count of 3 sets the first two and keeps the third.
void LoadFloats(const Json& j, float* out, int count, JsonReader& ctx) {
    if (!j.is_array() || j.size() < 2 || j.size() > static_cast<size_t>(count))
        ctx.Fail("expected an array of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        auto at = ctx.Index(i);
        if (!j[i].is_number()) ctx.Fail("expected numbers");
        ctx.Read(j[i], out[i]);
    }
}

void LoadColor(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (!Color::FromHex(j.get<std::string>().c_str(), out))
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-channel colour such as [0.2, 0.4, 0.6] comes out opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            auto at = ctx.Index(i);
            if (!j[i].is_number()) ctx.Fail("expected colour channels as numbers");
            ctx.Read(j[i], c[i]);
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a]");
}

// Null and template references call `assign` before returning, while a path only queues it.
// Whatever `assign` points to must therefore stay at the same address until the pending list has
// run; the array codec resizes its vector before loading the elements for this to hold.
void DeferObjectRef(const Json& j, LoadContext& ctx, std::function<void(Object*)> assign) {
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a reference path");
    const std::string path = j.get<std::string>();
    // Searching backwards from position 0 can match only at the start. The prefix is 9 characters
    // long, so "template:Door" looks up "Door".
    if (path.rfind("template:", 0) == 0) {
        const std::string name = path.substr(9);
        Object* t = ctx.assets ? ctx.assets->FindTemplate(name) : nullptr;
        if (!t) ctx.Fail("template '" + name + "' not found");
        assign(t);
        return;
    }
    // The base object and resolver are copied now because `ctx.self` may name another object by
    // the time the closure runs. The captured place lets a late failure still point at the
    // reference in the document.
    Object* base = ctx.self;
    auto resolve = ctx.resolvePath;
    ctx.pendingRefs.push_back([=, here = ctx.Here()] {
        Object* target = resolve ? resolve(path, base) : nullptr;
        if (!target) throw here.Error("reference '" + path + "' does not resolve");
        assign(target);
    });
}

// Null and an empty name both give no sprite without failing here; whether that is allowed is
// decided later by validation through CanBeNull. A name that cannot be found, or a context with no
// resolver, fails the load.
std::shared_ptr<Sprite> LoadSpriteRef(const Json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a sprite name");
    const std::string name = j.get<std::string>();
    if (name.empty()) return nullptr;
    auto sprite = ctx.assets ? ctx.assets->FindSprite(name) : nullptr;
    if (!sprite) ctx.Fail("missing sprite '" + name + "'");
    return sprite;
}

std::shared_ptr<AudioClip> LoadAudioRef(const Json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a sound name");
    const std::string name = j.get<std::string>();
    if (name.empty()) return nullptr;
    auto clip = ctx.assets ? ctx.assets->FindAudio(name) : nullptr;
    if (!clip) ctx.Fail("missing sound '" + name + "'");
    return clip;
}

Component* FindComponentByType(Object* object, const TypeInfo& type) {
    if (!object) return nullptr;
    return object->GetComponent(type);
}

// --- TypeInfo / registry -------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, so each class must have just one TypeInfo. A type counts as
    // its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The search starts at the most derived type, so a handler there hides one of the same name in a
// base.
const HandlerInfo* TypeInfo::FindHandler(std::string_view handlerName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& h : t->handlers)
            if (h.name == handlerName) return &h;
    return nullptr;
}

// Hides base fields in the same way, though ForEachField would still visit both.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
    if (base) base->ForEachField(f);
    for (const auto& field : fields) f(field);
}

namespace {
// Created on first use, because registrars in different source files run in no fixed order before
// main. The transparent comparator lets Find search by string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}
} // namespace

// Only the pointer is kept, so the TypeInfo must outlive the registry's use; BuildType keeps it in
// a static.
void TypeRegistry::Register(const TypeInfo* type) {
    auto [it, added] = Types().emplace(type->name, type);
    if (!added && it->second != type)
        throw std::logic_error("component type '" + type->name +
                               "' is registered twice: two component classes share the name; the second "
                               "registration is refused");
}

detail::TypeRegistrar::TypeRegistrar(const TypeInfo& info) noexcept {
    try {
        TypeRegistry::Register(&info);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Reflection: %s\n", e.what());
        std::abort();
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

// The map's order makes the result sorted by type name.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Types()) out.push_back(t);
    return out;
}

// --- records and components -----------------------------------------------------------------

void LoadRecord(const RecordInfo& info, void* record, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object for " + info.name);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        // The scan has no early exit, so of two fields with one name the later wins. Fields with
        // no key in the JSON keep their current values.
        for (const auto& f : info.fields)
            if (f.name == it.key()) field = &f;
        auto at = ctx.Key(it.key());
        if (!field) ctx.Fail(info.name + " has no field '" + it.key() + "'");
        if (field->flags & RuntimeOnly) ctx.Fail("field '" + it.key() + "' is set at run time, not authored");
        field->load(record, it.value(), ctx);
    }
}

// Run-time fields are copied too. Both pointers must be to the record type `info` describes, as
// nothing checks them.
void CopyRecord(const RecordInfo& info, const void* src, void* dst, const CloneContext& ctx) {
    for (const auto& f : info.fields) f.copy(src, dst, ctx);
}

void ValidateRecord(const RecordInfo& info, const void* record, const Validator& v, const std::string& prefix) {
    for (const auto& f : info.fields) {
        if (f.flags & RuntimeOnly) continue;
        // Field names of a record read as "outer.inner".
        std::vector<std::string> local;
        // Each field reports into a local list first, so its lines can be given the prefix before
        // they reach the caller's.
        Validator collect;
        collect.where = v.where;
        collect.problems = &local;
        f.validate(record, collect);
        if (v.problems)
            for (auto& p : local) {
                const auto pos = p.find("field '");
                // Skips the 7 characters of "field '", turning "field 'size'" with prefix "frame."
                // into "field 'frame.size'". Nested records add their prefixes from the inside
                // out, so the outermost name ends up first.
                if (pos != std::string::npos) p.insert(pos + 7, prefix);
                v.problems->push_back(p);
            }
    }
}

void LoadComponentFields(Component& component, const Json& j, LoadContext& ctx) {
    const TypeInfo& type = component.Type();
    if (!j.is_object()) ctx.Fail("expected a component description");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // These two keys describe the component itself and are not looked up, so a described field
        // with either name would never be loaded.
        if (it.key() == "type" || it.key() == "enabled") continue;
        auto at = ctx.Key(it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) ctx.Fail(type.name + " has no field '" + it.key() + "'");
        if (field->flags & RuntimeOnly)
            ctx.Fail("field '" + it.key() + "' of " + type.name + " is set at run time, not authored");
        // The pointer passed must be to the Component part, since RecordOf casts from exactly that
        // back to the owning class.
        field->load(&component, it.value(), ctx);
    }
}

// The clone map must already hold the copied objects and components: a reference whose target has
// no entry keeps pointing at the original.
void CopyComponentFields(const Component& src, Component& dst, const CloneContext& ctx) {
    src.Type().ForEachField([&](const FieldInfo& f) { f.copy(&src, &dst, ctx); });
}

void ValidateComponent(const Component& component, std::vector<std::string>& problems) {
    Validator v;
    v.where = ObjectPath(component.GetObject()) + " (" + component.Type().name + ")";
    v.problems = &problems;
    component.Type().ForEachField([&](const FieldInfo& f) {
        // Auto-linked fields are filled at set-up, so an empty one is no problem in authored data.
        if (f.flags & (RuntimeOnly | AutoLink)) return;
        f.validate(&component, v);
    });
}

} // namespace engine
