#pragma once
// Animation clips: property tracks with keyframes over the objects below an animator, and events
// that call bound handlers at a time in the clip.
//
// A clip is a record written inside the Animator's state that plays it, so its event bindings
// resolve in the same document as the animator (paths relative to the animator's object, "$self",
// "/Root/..."); a clip used in several places lives in a template.
//
//   "clip": {"length": 1, "loop": true,
//            "tracks": [{"path": "Icon", "property": "localScale", "interpolation": "linear",
//                        "keys": [[0, [1, 1]], [0.5, [1.2, 1.2]], [1, [1, 1]]]}],
//            "events": [{"time": 1, "handlers": [{"target": "$self", "component": "Intro",
//                                                 "handler": "OnShown"}]}]}
//
// `path` names an object below the animator's ("" for its own); `property` is a name of the property
// registry below. A key is [time, value] or {"time", "value"}; values are true/false, a number,
// [x, y], [x, y(, z)], "#RRGGBB[AA]" or [r, g, b(, a)]. Values that leave out trailing components
// (z, alpha) keep the target's own. `length` 0 means the time of the last key or event.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class Interpolation { Linear = 0, Constant = 1 };
enum class AnimValueKind { Bool, Float, Vec2, Vec3, Color };

// A value of any animated property: up to four numbers.
struct AnimValue {
    float v[4] = {0, 0, 0, 0};
    int count = 0; // numbers given
    bool isBool = false;
};

struct Keyframe {
    float time = 0;
    AnimValue value;
};

// Codecs of the clip data (declared before the records that use them).

void LoadAnimValue(const Json& j, AnimValue& out, LoadContext& ctx);
void LoadKeyframe(const Json& j, Keyframe& out, LoadContext& ctx);
void LoadInterpolation(const Json& j, Interpolation& out, LoadContext& ctx);

template <> struct FieldCodec<Interpolation> {
    static constexpr const char* Name = "interpolation";
    static void Load(const Json& j, Interpolation& v, LoadContext& ctx) { LoadInterpolation(j, v, ctx); }
    static void Copy(const Interpolation& s, Interpolation& d, const CloneContext&) { d = s; }
    static void Validate(const Interpolation&, FieldFlags, const Validator&, const std::string&) {}
};

template <> struct FieldCodec<Keyframe> {
    static constexpr const char* Name = "keyframe";
    static void Load(const Json& j, Keyframe& v, LoadContext& ctx) { LoadKeyframe(j, v, ctx); }
    static void Copy(const Keyframe& s, Keyframe& d, const CloneContext&) { d = s; }
    static void Validate(const Keyframe& k, FieldFlags, const Validator& val, const std::string& field) {
        if (k.time < 0) val.Problem(field, "negative key time");
    }
};

struct AnimationTrack {
    std::string path;
    std::string property;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys; // in time order once loaded

    // Writes the value at time `t` into the first `count` numbers of `io` (the target's current value).
    void Sample(float t, AnimValue& io) const;

    BV_RECORD(AnimationTrack) {
        t.Field("path", &AnimationTrack::path, CanBeEmpty);
        t.Field("property", &AnimationTrack::property);
        t.Field("interpolation", &AnimationTrack::interpolation);
        t.Field("keys", &AnimationTrack::keys);
    }
};

// Checks a loaded track against its property and puts its keys in time order.
void CheckTrack(AnimationTrack& track, LoadContext& ctx);

template <> struct FieldCodec<AnimationTrack> {
    static constexpr const char* Name = "record";
    static void Load(const Json& j, AnimationTrack& v, LoadContext& ctx) {
        LoadRecord(AnimationTrack::StaticRecord(), &v, j, ctx);
        CheckTrack(v, ctx);
    }
    static void Copy(const AnimationTrack& s, AnimationTrack& d, const CloneContext& c) {
        CopyRecord(AnimationTrack::StaticRecord(), &s, &d, c);
    }
    static void Validate(const AnimationTrack& v, FieldFlags, const Validator& val, const std::string& field) {
        ValidateRecord(AnimationTrack::StaticRecord(), &v, val, field + ".");
    }
};

struct AnimationEvent {
    float time = 0;
    Event handlers;

    BV_RECORD(AnimationEvent) {
        t.Field("time", &AnimationEvent::time, CanBeZero);
        t.Field("handlers", &AnimationEvent::handlers);
    }
};

struct AnimationClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // The length in seconds: `length`, or the last key or event time when it is 0.
    [[nodiscard]] float Length() const;

    BV_RECORD(AnimationClip) {
        t.Field("length", &AnimationClip::length, CanBeZero);
        t.Field("loop", &AnimationClip::loop);
        t.Field("tracks", &AnimationClip::tracks, CanBeEmpty);
        t.Field("events", &AnimationClip::events, CanBeEmpty);
    }
};

// ---------------------------------------------------------------------------------------------
// Property registry: what a track may animate. More properties are a line each:
//   AnimationProperties::RegisterField("fillAmount", &Image::fillAmount);
//   AnimationProperties::Register<Color>("tint", "Tint", [](Object& o) -> Color* { ... });

struct AnimProperty {
    std::string name;
    AnimValueKind kind = AnimValueKind::Float;
    std::string needs; // what the target must have, for messages ("Image")
    // Reads the target's current value; false when the target lacks what the property needs.
    std::function<bool(Object& target, AnimValue& out)> get;
    std::function<void(Object& target, const AnimValue& value)> set;
};

template <class T> struct AnimTraits;
template <> struct AnimTraits<bool> {
    static constexpr AnimValueKind kind = AnimValueKind::Bool;
    static AnimValue To(bool b) { return {{b ? 1.f : 0.f}, 1, true}; }
    static bool From(const AnimValue& v) { return v.v[0] >= 0.5f; }
};
template <> struct AnimTraits<float> {
    static constexpr AnimValueKind kind = AnimValueKind::Float;
    static AnimValue To(float f) { return {{f}, 1}; }
    static float From(const AnimValue& v) { return v.v[0]; }
};
template <> struct AnimTraits<Vec2> {
    static constexpr AnimValueKind kind = AnimValueKind::Vec2;
    static AnimValue To(Vec2 p) { return {{p.x, p.y}, 2}; }
    static Vec2 From(const AnimValue& v) { return {v.v[0], v.v[1]}; }
};
template <> struct AnimTraits<Vec3> {
    static constexpr AnimValueKind kind = AnimValueKind::Vec3;
    static AnimValue To(Vec3 p) { return {{p.x, p.y, p.z}, 3}; }
    static Vec3 From(const AnimValue& v) { return {v.v[0], v.v[1], v.v[2]}; }
};
template <> struct AnimTraits<Color> {
    static constexpr AnimValueKind kind = AnimValueKind::Color;
    static AnimValue To(Color c) { return {{c.r, c.g, c.b, c.a}, 4}; }
    static Color From(const AnimValue& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }
};

class AnimationProperties {
public:
    static void Add(AnimProperty property);
    // The registered property, or null. The built-in ones: active, localPosition, localScale,
    // localRotation, color (Graphic or SpriteRenderer), alpha (CanvasGroup, else the colour's alpha of
    // a Graphic or SpriteRenderer), fillAmount (Image), anchoredPosition (RectTransform).
    [[nodiscard]] static const AnimProperty* Find(std::string_view name);
    [[nodiscard]] static std::vector<std::string> Names();

    // A value of type T (bool, float, Vec2, Vec3, Color) inside the target; `locate` returns null
    // when the target lacks it.
    template <class T> static void Register(std::string name, std::string needs, std::function<T*(Object&)> locate) {
        AnimProperty p;
        p.name = std::move(name);
        p.kind = AnimTraits<T>::kind;
        p.needs = std::move(needs);
        p.get = [locate](Object& o, AnimValue& out) {
            T* field = locate(o);
            if (!field) return false;
            out = AnimTraits<T>::To(*field);
            return true;
        };
        p.set = [locate](Object& o, const AnimValue& v) {
            if (T* field = locate(o)) *field = AnimTraits<T>::From(v);
        };
        Add(std::move(p));
    }

    // A field of the target's first component of type C.
    template <class C, class T> static void RegisterField(std::string name, T C::*member) {
        Register<T>(std::move(name), C::StaticType().name, [member](Object& o) -> T* {
            C* c = o.GetComponent<C>();
            return c ? &(c->*member) : nullptr;
        });
    }
};

} // namespace engine
