/*
 * Turns clip JSON into checked keyframes, samples them at a given time, and keeps the registry of
 * properties a track may drive. A track's record is loaded first; CheckTrack then compares its
 * keys with the registered property's kind and sorts them, and Sample and Length rely on that
 * order. Sample works on the target's current value, so numbers a key leaves out stay as they
 * were. The registry is one shared map that fills itself with the built-in properties on first
 * use.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

// --- sampling ---------------------------------------------------------------------------------

void AnimationTrack::Sample(float t, AnimValue& io) const {
    // With no keys `io` stays untouched, and front() and back() below need at least one key.
    if (keys.empty()) return;
    const Keyframe* a = &keys.front();
    const Keyframe* b = a;
    // Times at or past the last key hold its value. This also means the search below finds a later
    // key every time, so `next` is never end().
    if (t >= keys.back().time) {
        a = b = &keys.back();
    } else if (t > keys.front().time) {
        // First key after t; its predecessor starts the segment.
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
        // With keys at 0, 0.5 and 1 and t = 0.5, the first key after t is the one at 1, so the
        // segment runs from 0.5 to 1.
        b = &*next;
        a = &*(next - 1);
    }
    // Only the numbers given by the key are written: [1.2, 1.2] on a Vec3 property changes x and y
    // and leaves z in `io` alone.
    const int n = std::min(a->value.count, 4);
    // A step holds the earlier key's value. The last two tests also keep a segment of no width out
    // of the division below.
    const bool step = interpolation == Interpolation::Constant || a->value.isBool || a == b || b->time <= a->time;
    // Between keys at 0.5 and 1, t = 0.75 gives u = 0.5, so values 1.2 and 1 blend to 1.1.
    const float u = step ? 0.f : Clamp01((t - a->time) / (b->time - a->time));
    for (int i = 0; i < n; ++i) io.v[i] = step ? a->value.v[i] : Lerp(a->value.v[i], b->value.v[i], u);
}

// Looking at the last key of each track is enough because CheckTrack has sorted them.
float AnimationClip::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (const auto& track : tracks)
        if (!track.keys.empty()) end = std::max(end, track.keys.back().time);
    // Events keep their document order, so every one is compared. A last key at 1 and an event at
    // 1.5 give a length of 1.5.
    for (const auto& e : events) end = std::max(end, e.time);
    return end;
}

// --- loading ----------------------------------------------------------------------------------

void LoadAnimValue(const Json& j, AnimValue& out, LoadContext& ctx) {
    // Clears numbers and flags of an earlier value, since the branches set only what they read.
    out = {};
    if (j.is_boolean()) {
        out.v[0] = j.get<bool>() ? 1.f : 0.f;
        out.count = 1;
        // Marks the value so that Sample never blends it and Fits refuses it for a Float property.
        out.isBool = true;
    } else if (j.is_number()) {
        ctx.Read(j, out.v[0]);
        out.count = 1;
    } else if (j.is_string()) {
        Color c;
        if (!Color::FromHex(j.get<std::string>().c_str(), c))
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // A colour string gives four numbers, so it writes alpha as well, while an [r, g, b] array
        // leaves the target's alpha.
        out = AnimTraits<Color>::To(c);
    } else if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
        for (size_t i = 0; i < j.size(); ++i) {
            auto at = ctx.Index(i);
            if (!j[i].is_number()) ctx.Fail("expected numbers in the key value");
            ctx.Read(j[i], out.v[i]);
        }
        out.count = static_cast<int>(j.size());
    } else {
        ctx.Fail("expected a key value: true/false, a number, [x, y(, z)], a colour");
    }
}

void LoadKeyframe(const Json& j, Keyframe& out, LoadContext& ctx) {
    const Json* time = nullptr;
    const Json* value = nullptr;
    if (j.is_array() && j.size() == 2) {
        time = &j[0];
        value = &j[1];
    } else if (j.is_object()) {
        // Unknown names are refused, so a misspelt field is reported by its own name instead of as
        // a missing time or value.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "time" && it.key() != "value") ctx.Fail("a key has no field '" + it.key() + "'");
        if (j.contains("time")) time = &j["time"];
        if (j.contains("value")) value = &j["value"];
    }
    // Both pointers are dereferenced below, so this relies on Fail not returning.
    if (!time || !value) ctx.Fail("expected a key [time, value] or {\"time\", \"value\"}");
    float seconds = -1;
    if (!time->is_number() || !ctx.Read(*time, seconds) || seconds < 0)
        ctx.Fail("key time must be a number of seconds, 0 or more");
    out.time = seconds;
    LoadAnimValue(*value, out.value, ctx);
}

// The integers 0 and 1 are accepted as the enum's own values; they are checked before the cast so
// that no other number becomes an Interpolation.
void LoadInterpolation(const Json& j, Interpolation& out, LoadContext& ctx) {
    if (j.is_string() && j.get<std::string>() == "linear")
        out = Interpolation::Linear;
    else if (j.is_string() && j.get<std::string>() == "constant")
        out = Interpolation::Constant;
    else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
        out = static_cast<Interpolation>(j.get<int64_t>());
    else
        ctx.Fail("expected \"linear\" or \"constant\"");
}

namespace {

// A Bool property also takes a plain number. Such keys are blended and then cut at 0.5: 0 at 0 s
// and 1 at 1 s switch the target on from 0.5 s.
bool Fits(AnimValueKind kind, const AnimValue& v) {
    switch (kind) {
    case AnimValueKind::Bool:
        return v.count == 1;
    case AnimValueKind::Float:
        return v.count == 1 && !v.isBool;
    case AnimValueKind::Vec2:
        return v.count == 2;
    case AnimValueKind::Vec3:
        return v.count == 2 || v.count == 3;
    case AnimValueKind::Color:
        return v.count == 3 || v.count == 4;
    }
    return false;
}

// Describes what Fits accepts for each kind, so the two must change together.
const char* KindText(AnimValueKind kind) {
    switch (kind) {
    case AnimValueKind::Bool:
        return "true or false";
    case AnimValueKind::Float:
        return "a number";
    case AnimValueKind::Vec2:
        return "[x, y]";
    case AnimValueKind::Vec3:
        return "[x, y] or [x, y, z]";
    case AnimValueKind::Color:
        return "a colour";
    }
    return "?";
}

} // namespace

// Runs after the whole record is loaded, because the keys can be judged only once the property
// name is known.
void CheckTrack(AnimationTrack& track, LoadContext& ctx) {
    const AnimProperty* p = AnimationProperties::Find(track.property);
    if (!p) {
        std::string known;
        for (const auto& n : AnimationProperties::Names()) known += (known.empty() ? "" : ", ") + n;
        ctx.Fail("unknown animated property '" + track.property + "' (known: " + known + ")");
    }
    if (track.keys.empty()) ctx.Fail("a track needs keys");
    for (size_t i = 0; i < track.keys.size(); ++i) {
        if (!Fits(p->kind, track.keys[i].value))
            ctx.Fail("key " + std::to_string(i) + " of '" + track.property + "' must be " + KindText(p->kind));
        // Sample reads as many numbers from the later key as the earlier one has. Blending [1, 1,
        // 1] towards [1, 1] would pull z to 0.
        if (track.keys[i].value.count != track.keys[0].value.count)
            ctx.Fail("keys of one track must give the same number of values");
    }
    // Stable, so keys with equal times keep their written order. Two keys at 0.5 make a jump: the
    // first ends the segment before it, the second starts the one after.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// --- property registry ------------------------------------------------------------------------

namespace {

// The transparent comparator lets Find look up a string_view without building a string.
std::map<std::string, AnimProperty, std::less<>>& Registry() {
    static std::map<std::string, AnimProperty, std::less<>> registry;
    return registry;
}

void AddBuiltins() {
    // Built by hand because activation goes through SetActive; Register would write straight to a
    // field.
    AnimProperty active;
    active.name = "active";
    active.kind = AnimValueKind::Bool;
    active.needs = "Object";
    active.get = [](Object& o, AnimValue& out) {
        out = AnimTraits<bool>::To(o.ActiveSelf());
        return true;
    };
    active.set = [](Object& o, const AnimValue& v) { o.SetActive(AnimTraits<bool>::From(v)); };
    AnimationProperties::Add(std::move(active));

    AnimationProperties::Register<Vec3>("localPosition", "Object", [](Object& o) { return &o.localPosition; });
    AnimationProperties::Register<Vec3>("localScale", "Object", [](Object& o) { return &o.localScale; });
    AnimationProperties::Register<float>("localRotation", "Object", [](Object& o) { return &o.localRotation; });
    // A Graphic wins when the object has both components.
    AnimationProperties::Register<Color>("color", "Graphic or SpriteRenderer", [](Object& o) -> Color* {
        if (auto* g = o.GetComponent<Graphic>()) return &g->color;
        if (auto* s = o.GetComponent<SpriteRenderer>()) return &s->color;
        return nullptr;
    });
    AnimationProperties::Register<float>("alpha", "CanvasGroup, Graphic or SpriteRenderer", [](Object& o) -> float* {
        if (auto* c = o.GetComponent<CanvasGroup>()) return &c->alpha;
        if (auto* g = o.GetComponent<Graphic>()) return &g->color.a;
        if (auto* s = o.GetComponent<SpriteRenderer>()) return &s->color.a;
        return nullptr;
    });
    AnimationProperties::RegisterField("fillAmount", &Image::fillAmount);
    AnimationProperties::RegisterField("anchoredPosition", &RectTransform::anchoredPosition);
}

// Main thread only, like the loaders that read it. The flag is set first: the built-ins register
// through Add themselves.
void EnsureBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    AddBuiltins();
}

} // namespace

// The built-ins go in first, so a caller's property of the same name replaces the built-in one and
// is not overwritten later.
void AnimationProperties::Add(AnimProperty property) {
    EnsureBuiltins();
    std::string name = property.name;
    Registry()[name] = std::move(property);
}

// Map entries don't move, so the pointer stays valid as more properties are added; registering the
// same name again changes the property it points to.
const AnimProperty* AnimationProperties::Find(std::string_view name) {
    EnsureBuiltins();
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

std::vector<std::string> AnimationProperties::Names() {
    EnsureBuiltins();
    std::vector<std::string> out;
    for (const auto& [name, p] : Registry()) out.push_back(name);
    return out;
}

} // namespace engine
