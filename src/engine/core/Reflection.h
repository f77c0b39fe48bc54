#pragma once
// Per-type reflection: each component (and each plain record a component holds) describes its fields
// and handlers once. That one description loads it from JSON, copies it on clone (remapping
// references into the copied tree), validates authored data and lets tools list it.
//
//   class Doll : public ValidatedComponent {
//       BV_COMPONENT(Doll, ValidatedComponent)
//   public:
//       Ref<Sprite> ava; ...
//   };
//   BV_REFLECT(Doll) { t.Field("ava", &Doll::ava, CanBeNull); t.Handler("OnTap", &Doll::OnTap); }
#include "engine/core/JsonReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Component;
class Object;
class Sprite;
class AudioClip;
class Font;

// Marks on authored fields: what the validation allows.
using FieldFlags = uint32_t;
inline constexpr FieldFlags CanBeNull = 1u << 0;           // a reference may be missing
inline constexpr FieldFlags CanBeEmpty = 1u << 1;          // a text or an array may be empty
inline constexpr FieldFlags CanHaveNullElements = 1u << 2; // an array of references may hold missing ones
inline constexpr FieldFlags CanBeZero = 1u << 3;           // a float may be zero
inline constexpr FieldFlags CanBeNegative = 1u << 4;       // a number may be negative
inline constexpr FieldFlags AutoLink = 1u << 5;            // filled at set-up from the component's own object
inline constexpr FieldFlags RuntimeOnly = 1u << 6;         // never authored: not loaded nor validated, but cloned

// Where assets and templates come from while loading.
class IAssetResolver {
public:
    virtual ~IAssetResolver() = default;
    virtual std::shared_ptr<Sprite> FindSprite(const std::string& name) = 0;
    virtual std::shared_ptr<AudioClip> FindAudio(const std::string& name) = 0;
    // A loaded template's root (outside any scene), or null.
    virtual Object* FindTemplate(const std::string& name) = 0;
};

// One scene or template document being read: the reader (it stops at the first problem) and what
// the references need once every object of the document exists.
class LoadContext : public JsonReader {
public:
    LoadContext(std::string file, IAssetResolver* assets) : JsonReader(std::move(file)), assets(assets) {}
    Object* self = nullptr; // object holding the component being read
    IAssetResolver* assets = nullptr;
    // References resolved once every object of the document exists.
    std::vector<std::function<void()>> pendingRefs;
    // Resolves a reference path against the document: "/Root/A", "../B", "C/D", "$self".
    std::function<Object*(const std::string& path, Object* base)> resolvePath;
};

// Remaps references of a copied tree: original object or component -> its copy. Keyed by the
// EngineObject part, so a component converts to and from it with its real base offset.
class CloneContext {
public:
    std::unordered_map<const EngineObject*, EngineObject*> map;
    template <class T> [[nodiscard]] Ref<T> Remap(const Ref<T>& original) const {
        T* target = original.Get();
        if (!target) return {};
        auto it = map.find(static_cast<const EngineObject*>(target));
        return it == map.end() ? Ref<T>(target) : Ref<T>(static_cast<T*>(it->second));
    }
};

// Collects validation problems of authored fields.
class Validator {
public:
    std::string where; // "Object path (Type)"
    std::vector<std::string>* problems = nullptr;
    void Problem(const std::string& field, const std::string& what) const;
};

// One described field, type-erased over the record it belongs to.
struct FieldInfo {
    std::string name;
    std::string typeName;
    FieldFlags flags = 0;
    std::function<void(void* record, const Json& value, LoadContext& ctx)> load;
    std::function<void(const void* src, void* dst, const CloneContext& ctx)> copy;
    std::function<void(const void* record, const Validator& v)> validate;
    // For AutoLink fields: fill from the component's own object.
    std::function<void(void* record, Object& self)> autoLink;
    // For fields holding references (also inside arrays and records): calls `visit` with each live
    // target, object or component. Empty for fields that hold none.
    std::function<void(const void* record, const std::function<void(EngineObject&)>& visit)> references;
};

// Argument of a handler bound in data.
using HandlerArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

struct HandlerInfo {
    std::string name;
    std::string argType; // "", "bool", "int", "float", "string", "object", or a component type name
    std::function<void(Component& self, const HandlerArg& arg)> call;
};

// Fields of a plain record (a struct held by value inside a component).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::vector<FieldInfo> fields;                      // own fields only; see ForEachField
    std::vector<HandlerInfo> handlers;
    bool canBeAddedInRuntime = false;

    [[nodiscard]] bool IsA(const TypeInfo& other) const;
    // Handler of this type or of a base type.
    [[nodiscard]] const HandlerInfo* FindHandler(std::string_view handlerName) const;
    [[nodiscard]] const FieldInfo* FindField(std::string_view fieldName) const;
    // Base fields first, in declaration order.
    void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
};

class TypeRegistry {
public:
    // Adds `type` under its name. A name another type already holds is refused: the first type
    // stays and std::logic_error names the type (data finds types by name, so one of the two would
    // silently never load). The same type again is no change.
    static void Register(const TypeInfo* type);
    [[nodiscard]] static const TypeInfo* Find(std::string_view name);
    [[nodiscard]] static std::vector<const TypeInfo*> All();
};

// ---------------------------------------------------------------------------------------------
// Field codecs: how one C++ type loads, copies and validates. Specialise FieldCodec<T> for more.

template <class T, class = void> struct FieldCodec; // undefined for unsupported types: a compile error names the type

void LoadBool(const Json& j, bool& out, LoadContext& ctx);
// A whole number (2.0 too) in [min, max].
void LoadInt(const Json& j, long long& out, LoadContext& ctx, long long min = std::numeric_limits<long long>::min(),
             long long max = std::numeric_limits<long long>::max());
void LoadFloat(const Json& j, double& out, LoadContext& ctx);
void LoadFloat(const Json& j, float& out, LoadContext& ctx); // within the 32-bit float range
void LoadString(const Json& j, std::string& out, LoadContext& ctx);
// Two to `count` numbers (a vector whose last coordinates may be left out).
void LoadFloats(const Json& j, float* out, int count, JsonReader& ctx);
void LoadColor(const Json& j, Color& out, LoadContext& ctx);
Object* LoadObjectRefNow(const Json& j, LoadContext& ctx); // for templates; null means deferred
void DeferObjectRef(const Json& j, LoadContext& ctx, std::function<void(Object*)> assign);
std::shared_ptr<Sprite> LoadSpriteRef(const Json& j, LoadContext& ctx);
std::shared_ptr<AudioClip> LoadAudioRef(const Json& j, LoadContext& ctx);
bool JsonIsNull(const Json& j);
bool JsonIsArray(const Json& j);
size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& j, size_t i);
Component* FindComponentByType(Object* object, const TypeInfo& type);
std::string ObjectPath(const Object* object);

template <> struct FieldCodec<bool> {
    static constexpr const char* Name = "bool";
    static void Load(const Json& j, bool& v, LoadContext& ctx) { LoadBool(j, v, ctx); }
    static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
    static void Validate(const bool&, FieldFlags, const Validator&, const std::string&) {}
};

// The whole numbers a field of type T holds, as bounds for LoadInt.
template <class T> constexpr long long IntFieldMin() {
    return std::is_signed_v<T> ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
}
template <class T> constexpr long long IntFieldMax() {
    return static_cast<unsigned long long>(std::numeric_limits<T>::max()) >
                   static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(std::numeric_limits<T>::max());
}

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* Name = "int";
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        long long x = 0;
        LoadInt(j, x, ctx, IntFieldMin<T>(), IntFieldMax<T>());
        v = static_cast<T>(x);
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Validate(const T& v, FieldFlags f, const Validator& val, const std::string& field) {
        if constexpr (std::is_signed_v<T>)
            if (v < 0 && !(f & CanBeNegative)) val.Problem(field, "negative number " + std::to_string(v));
    }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* Name = "enum";
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        using U = std::underlying_type_t<T>;
        long long x = 0;
        LoadInt(j, x, ctx, IntFieldMin<U>(), IntFieldMax<U>());
        v = static_cast<T>(x);
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Validate(const T&, FieldFlags, const Validator&, const std::string&) {}
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* Name = "float";
    static void Load(const Json& j, T& v, LoadContext& ctx) {
        std::conditional_t<sizeof(T) <= sizeof(float), float, double> x = 0;
        LoadFloat(j, x, ctx);
        v = static_cast<T>(x);
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Validate(const T& v, FieldFlags f, const Validator& val, const std::string& field) {
        if (v < 0 && !(f & CanBeNegative)) val.Problem(field, "negative number " + std::to_string(v));
        if (v == 0 && !(f & CanBeZero)) val.Problem(field, "zero value");
    }
};

template <> struct FieldCodec<std::string> {
    static constexpr const char* Name = "string";
    static void Load(const Json& j, std::string& v, LoadContext& ctx) { LoadString(j, v, ctx); }
    static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
    static void Validate(const std::string& v, FieldFlags f, const Validator& val, const std::string& field) {
        if (v.empty() && !(f & CanBeEmpty)) val.Problem(field, "empty text");
    }
};

template <> struct FieldCodec<Vec2> {
    static constexpr const char* Name = "vec2";
    static void Load(const Json& j, Vec2& v, LoadContext& ctx) { LoadFloats(j, &v.x, 2, ctx); }
    static void Copy(const Vec2& s, Vec2& d, const CloneContext&) { d = s; }
    static void Validate(const Vec2&, FieldFlags, const Validator&, const std::string&) {}
};

template <> struct FieldCodec<Vec3> {
    static constexpr const char* Name = "vec3";
    static void Load(const Json& j, Vec3& v, LoadContext& ctx) { LoadFloats(j, &v.x, 3, ctx); }
    static void Copy(const Vec3& s, Vec3& d, const CloneContext&) { d = s; }
    static void Validate(const Vec3&, FieldFlags, const Validator&, const std::string&) {}
};

template <> struct FieldCodec<Color> {
    static constexpr const char* Name = "color";
    static void Load(const Json& j, Color& v, LoadContext& ctx) { LoadColor(j, v, ctx); }
    static void Copy(const Color& s, Color& d, const CloneContext&) { d = s; }
    static void Validate(const Color&, FieldFlags, const Validator&, const std::string&) {}
};

// References to objects: a path in the document, "$self", or "template:NAME".
template <> struct FieldCodec<Ref<Object>> {
    static constexpr const char* Name = "object";
    static void Load(const Json& j, Ref<Object>& v, LoadContext& ctx) {
        Ref<Object>* field = &v;
        DeferObjectRef(j, ctx, [field](Object* o) { *field = Ref<Object>(o); });
    }
    static void Copy(const Ref<Object>& s, Ref<Object>& d, const CloneContext& c) { d = c.Remap(s); }
    static void Validate(const Ref<Object>& v, FieldFlags f, const Validator& val, const std::string& field) {
        if (v.IsNull() && !(f & CanBeNull)) val.Problem(field, "missing reference");
    }
};

// References to components: the path of the object; its first component of the type.
template <class T> struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* Name = "component";
    static void Load(const Json& j, Ref<T>& v, LoadContext& ctx) {
        Ref<T>* field = &v;
        const JsonPlace here = ctx.Here();
        DeferObjectRef(j, ctx, [field, here](Object* o) {
            if (!o) {
                *field = nullptr;
                return;
            }
            Component* c = FindComponentByType(o, T::StaticType());
            if (!c) throw here.Error("object '" + ObjectPath(o) + "' has no " + T::StaticType().name);
            *field = Ref<T>(static_cast<T*>(c));
        });
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& c) { d = c.Remap(s); }
    static void Validate(const Ref<T>& v, FieldFlags f, const Validator& val, const std::string& field) {
        if (v.IsNull() && !(f & CanBeNull)) val.Problem(field, "missing reference");
    }
};

template <> struct FieldCodec<std::shared_ptr<Sprite>> {
    static constexpr const char* Name = "sprite";
    static void Load(const Json& j, std::shared_ptr<Sprite>& v, LoadContext& ctx) { v = LoadSpriteRef(j, ctx); }
    static void Copy(const std::shared_ptr<Sprite>& s, std::shared_ptr<Sprite>& d, const CloneContext&) { d = s; }
    static void Validate(const std::shared_ptr<Sprite>& v, FieldFlags f, const Validator& val,
                         const std::string& field) {
        if (!v && !(f & CanBeNull)) val.Problem(field, "missing sprite");
    }
};

template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
    static constexpr const char* Name = "audio";
    static void Load(const Json& j, std::shared_ptr<AudioClip>& v, LoadContext& ctx) { v = LoadAudioRef(j, ctx); }
    static void Copy(const std::shared_ptr<AudioClip>& s, std::shared_ptr<AudioClip>& d, const CloneContext&) { d = s; }
    static void Validate(const std::shared_ptr<AudioClip>& v, FieldFlags f, const Validator& val,
                         const std::string& field) {
        if (!v && !(f & CanBeNull)) val.Problem(field, "missing sound");
    }
};

template <class T> struct IsNullable : std::false_type {};
template <class T> struct IsNullable<Ref<T>> : std::true_type {};
template <class T> struct IsNullable<std::shared_ptr<T>> : std::true_type {};

template <class E> struct FieldCodec<std::vector<E>> {
    static constexpr const char* Name = "array";
    static void Load(const Json& j, std::vector<E>& v, LoadContext& ctx);
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Copy(s[i], d[i], c);
    }
    static void Validate(const std::vector<E>& v, FieldFlags f, const Validator& val, const std::string& field) {
        if (v.empty() && !(f & CanBeEmpty)) val.Problem(field, "empty array");
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (IsNullable<E>::value) {
                if (!v[i]) {
                    if (!(f & CanHaveNullElements))
                        val.Problem(field + "[" + std::to_string(i) + "]", "missing element");
                    continue;
                }
            }
            // Element checks: numbers and texts only; nullability is the array's business.
            if constexpr (!IsNullable<E>::value)
                FieldCodec<E>::Validate(v[i], f | CanBeEmpty, val, field + "[" + std::to_string(i) + "]");
        }
    }
};

// Reference walking: which field types hold references, and their live targets.
template <class F, class = void> struct HoldsRefs : std::false_type {};
template <class T> struct HoldsRefs<Ref<T>> : std::true_type {};
template <class E> struct HoldsRefs<std::vector<E>> : HoldsRefs<E> {};
template <class R> struct HoldsRefs<R, std::void_t<decltype(R::StaticRecord())>> : std::true_type {};

using RefVisitor = std::function<void(EngineObject&)>;

template <class T> void VisitRefs(const Ref<T>& r, const RefVisitor& visit);
template <class E> void VisitRefs(const std::vector<E>& v, const RefVisitor& visit);
template <class R, class = std::void_t<decltype(R::StaticRecord())>>
void VisitRefs(const R& record, const RefVisitor& visit);

template <class T> void VisitRefs(const Ref<T>& r, const RefVisitor& visit) {
    if (T* target = r.Get()) visit(*target);
}
template <class E> void VisitRefs(const std::vector<E>& v, const RefVisitor& visit) {
    if constexpr (HoldsRefs<E>::value)
        for (const auto& e : v) VisitRefs(e, visit);
}
template <class R, class> void VisitRefs(const R& record, const RefVisitor& visit) {
    for (const auto& f : R::StaticRecord().fields)
        if (f.references) f.references(&record, visit);
}

// ---------------------------------------------------------------------------------------------
// Plain records: `static void Describe(RecordBuilder<R>&)` plus BV_RECORD(R) make R usable as a field.

namespace detail {
// Described fields see their record through void*: a plain record as itself, a component as its
// Component part (what loading, copying and the checks hold), converted here by a static_cast, so
// the offset of that part inside the component is the real one whatever the order of its bases.
template <class Owner> constexpr bool IsComponent = std::is_base_of_v<Component, Owner>;
template <class Owner>
concept ReachedFromItsComponentPart = requires(Component* part) {
    static_cast<Owner*>(part);
};

template <class Owner> Owner* RecordOf(void* record) {
    if constexpr (IsComponent<Owner>) {
        static_assert(ReachedFromItsComponentPart<Owner>,
                      "a reflected component must derive from engine::Component exactly once and not virtually: "
                      "its described fields are reached from its one Component part");
        return static_cast<Owner*>(static_cast<Component*>(record));
    } else {
        return static_cast<Owner*>(record);
    }
}
template <class Owner> const Owner* RecordOf(const void* record) { return RecordOf<Owner>(const_cast<void*>(record)); }
} // namespace detail

template <class Owner> class FieldListBuilder {
public:
    explicit FieldListBuilder(std::vector<FieldInfo>& fields) : _fields(fields) {}

    template <class F> FieldListBuilder& Field(const char* name, F Owner::*member, FieldFlags flags = 0) {
        FieldInfo info;
        info.name = name;
        info.typeName = FieldCodec<F>::Name;
        info.flags = flags;
        info.load = [member](void* rec, const Json& j, LoadContext& ctx) {
            FieldCodec<F>::Load(j, detail::RecordOf<Owner>(rec)->*member, ctx);
        };
        info.copy = [member](const void* s, void* d, const CloneContext& c) {
            FieldCodec<F>::Copy(detail::RecordOf<Owner>(s)->*member, detail::RecordOf<Owner>(d)->*member, c);
        };
        const std::string fieldName = name;
        info.validate = [member, flags, fieldName](const void* rec, const Validator& v) {
            FieldCodec<F>::Validate(detail::RecordOf<Owner>(rec)->*member, flags, v, fieldName);
        };
        if constexpr (HoldsRefs<F>::value)
            info.references = [member](const void* rec, const RefVisitor& visit) {
                VisitRefs(detail::RecordOf<Owner>(rec)->*member, visit);
            };
        _fields.push_back(std::move(info));
        if (flags & AutoLink) AddAutoLink<F>(_fields.back(), member);
        return *this;
    }

private:
    template <class F> struct RefTarget { using type = void; };
    template <class T> struct RefTarget<Ref<T>> { using type = T; };

    template <class F> void AddAutoLink(FieldInfo& info, F Owner::*member);

    std::vector<FieldInfo>& _fields;
};

template <class Owner> template <class F> void FieldListBuilder<Owner>::AddAutoLink(FieldInfo& info, F Owner::*member) {
    if constexpr (!std::is_same_v<typename RefTarget<F>::type, void> &&
                  !std::is_same_v<typename RefTarget<F>::type, Object>) {
        using T = typename RefTarget<F>::type;
        info.autoLink = [member](void* rec, Object& self) {
            auto& field = detail::RecordOf<Owner>(rec)->*member;
            if (!field) field = Ref<T>(static_cast<T*>(FindComponentByType(&self, T::StaticType())));
        };
    }
}

template <class R> using RecordBuilder = FieldListBuilder<R>;

template <class R> const RecordInfo& BuildRecord(const char* name) {
    static RecordInfo info = [name] {
        RecordInfo r;
        r.name = name;
        RecordBuilder<R> b(r.fields);
        R::Describe(b);
        return r;
    }();
    return info;
}

void LoadRecord(const RecordInfo& info, void* record, const Json& j, LoadContext& ctx);
void CopyRecord(const RecordInfo& info, const void* src, void* dst, const CloneContext& ctx);
void ValidateRecord(const RecordInfo& info, const void* record, const Validator& v, const std::string& prefix);

template <class R> struct FieldCodec<R, std::void_t<decltype(R::StaticRecord())>> {
    static constexpr const char* Name = "record";
    static void Load(const Json& j, R& v, LoadContext& ctx) { LoadRecord(R::StaticRecord(), &v, j, ctx); }
    static void Copy(const R& s, R& d, const CloneContext& c) { CopyRecord(R::StaticRecord(), &s, &d, c); }
    static void Validate(const R& v, FieldFlags, const Validator& val, const std::string& field) {
        ValidateRecord(R::StaticRecord(), &v, val, field + ".");
    }
};

#define BV_RECORD(R)                                                                                                   \
public:                                                                                                                \
    static const ::engine::RecordInfo& StaticRecord() { return ::engine::BuildRecord<R>(#R); }                         \
    static void Describe(::engine::RecordBuilder<R>& t)

// ---------------------------------------------------------------------------------------------
// Components

template <class T> class TypeBuilder : public FieldListBuilder<T> {
public:
    explicit TypeBuilder(TypeInfo& info) : FieldListBuilder<T>(info.fields), _info(info) {}

    TypeBuilder& MarkCanBeAddedInRuntime() {
        _info.canBeAddedInRuntime = true;
        return *this;
    }

    // A handler that data may bind to a control or an animation event.
    template <class... A> TypeBuilder& Handler(const char* name, void (T::*fn)(A...));

private:
    TypeInfo& _info;
};

namespace detail {
template <class A> std::string ArgTypeName();
template <class A> bool ConvertArg(const HandlerArg& arg, std::decay_t<A>& out);
template <class A> struct ArgHolder;
} // namespace detail

template <class T>
template <class... A>
TypeBuilder<T>& TypeBuilder<T>::Handler(const char* name, void (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "handlers take at most one argument");
    HandlerInfo h;
    h.name = name;
    if constexpr (sizeof...(A) == 0) {
        h.call = [fn](Component& self, const HandlerArg&) { (static_cast<T&>(self).*fn)(); };
    } else {
        using Arg = std::tuple_element_t<0, std::tuple<A...>>;
        h.argType = detail::ArgTypeName<Arg>();
        const std::string handlerName = name;
        h.call = [fn, handlerName](Component& self, const HandlerArg& arg) {
            typename detail::ArgHolder<Arg>::type value{};
            if (!detail::ArgHolder<Arg>::Convert(arg, value))
                throw std::runtime_error("argument of " + handlerName + " does not fit " + detail::ArgTypeName<Arg>());
            (static_cast<T&>(self).*fn)(detail::ArgHolder<Arg>::Pass(value));
        };
    }
    _info.handlers.push_back(std::move(h));
    return *this;
}

namespace detail {

template <class A> struct ArgHolder {
    using D = std::remove_cvref_t<A>;
    using type = D;
    static bool Convert(const HandlerArg& arg, D& out) {
        if constexpr (std::is_same_v<D, bool>) {
            if (auto* b = std::get_if<bool>(&arg)) {
                out = *b;
                return true;
            }
            return false;
        } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
            if (auto* i = std::get_if<int>(&arg)) {
                out = static_cast<D>(*i);
                return true;
            }
            return false;
        } else if constexpr (std::is_floating_point_v<D>) {
            if (auto* f = std::get_if<float>(&arg)) {
                out = static_cast<D>(*f);
                return true;
            }
            if (auto* i = std::get_if<int>(&arg)) {
                out = static_cast<D>(*i);
                return true;
            }
            return false;
        } else if constexpr (std::is_same_v<D, std::string>) {
            if (auto* s = std::get_if<std::string>(&arg)) {
                out = *s;
                return true;
            }
            return false;
        } else {
            static_assert(sizeof(D) == 0, "unsupported handler argument");
        }
    }
    static const D& Pass(const D& v) { return v; }
};

template <class P> struct ArgHolder<P*> {
    using type = P*;
    static bool Convert(const HandlerArg& arg, P*& out) {
        auto* r = std::get_if<Ref<Object>>(&arg);
        if (!r) return std::holds_alternative<std::monostate>(arg) ? (out = nullptr, true) : false;
        Object* o = r->Get();
        if constexpr (std::is_same_v<std::remove_cv_t<P>, Object>) {
            out = o;
        } else {
            out = o ? static_cast<P*>(FindComponentByType(o, P::StaticType())) : nullptr;
        }
        return true;
    }
    static P* Pass(P* v) { return v; }
};

template <class A> std::string ArgTypeName() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return "int";
    else if constexpr (std::is_floating_point_v<D>)
        return "float";
    else if constexpr (std::is_same_v<D, std::string>)
        return "string";
    else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_same_v<P, Object>)
            return "object";
        else
            return P::StaticType().name;
    } else
        return "?";
}

template <class C, class Base> const TypeInfo& BuildType(const char* name) {
    static TypeInfo info;
    info.name = name;
    if constexpr (!std::is_same_v<Base, Component>) info.base = &Base::StaticType();
    if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::unique_ptr<Component>(new C()); };
    TypeBuilder<C> b(info);
    C::Describe(b);
    return info;
}

// Registers a type from a static initialiser. That has no caller to hand an error to, and a game
// with one of two same-named types missing would fail far from the cause: a refused registration
// ends the program before main with the registry's message.
struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo& info) noexcept;
};

} // namespace detail

// Inside the class body of a component.
#define BV_COMPONENT(Cls, Base)                                                                                        \
public:                                                                                                                \
    using BaseType = Base;                                                                                             \
    static const ::engine::TypeInfo& StaticType();                                                                     \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }                                           \
    static void Describe(::engine::TypeBuilder<Cls>& t);                                                               \
                                                                                                                       \
private:

// In the component's source file, in its namespace, followed by the description body.
#define BV_REFLECT(Cls)                                                                                                \
    const ::engine::TypeInfo& Cls::StaticType() {                                                                      \
        static const ::engine::TypeInfo& info = ::engine::detail::BuildType<Cls, Cls::BaseType>(#Cls);                 \
        return info;                                                                                                   \
    }                                                                                                                  \
    static const ::engine::detail::TypeRegistrar bv_registrar_##Cls(Cls::StaticType());                                \
    void Cls::Describe([[maybe_unused]] ::engine::TypeBuilder<Cls>& t)

// Loads every described field present in `j` into `component` (unknown fields are an error).
void LoadComponentFields(Component& component, const Json& j, LoadContext& ctx);
// Copies every described field of `src` into `dst` (same type).
void CopyComponentFields(const Component& src, Component& dst, const CloneContext& ctx);
// Validates authored fields; appends one line per problem.
void ValidateComponent(const Component& component, std::vector<std::string>& problems);

template <class E> void FieldCodec<std::vector<E>>::Load(const Json& j, std::vector<E>& v, LoadContext& ctx) {
    if (!JsonIsArray(j)) ctx.Fail("expected an array");
    const size_t n = JsonSize(j);
    v.clear();
    v.resize(n);
    for (size_t i = 0; i < n; ++i) {
        auto at = ctx.Index(i);
        FieldCodec<E>::Load(JsonAt(j, i), v[i], ctx);
    }
}

} // namespace engine
