/*
 * Plays the clip of one state at a time and picks that state from bool parameters. Enter resolves
 * the clip's tracks to targets and shows the first pose; after that each Update moves the time
 * through Advance, which gathers the due events, applies the pose and only then calls the
 * handlers. Setting a property or calling a handler can run code that comes back into this object,
 * so Apply and Advance remember `_generation` and stop once it has changed.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

BV_REFLECT(Animator) {
    t.Field("parameters", &Animator::parameters, CanBeEmpty);
    t.Field("states", &Animator::states);
    t.Field("speed", &Animator::speed, CanBeZero);
    t.Field("useUnscaledTime", &Animator::useUnscaledTime);
    t.Handler("Play", &Animator::Play);
}

namespace {
// A frame that jumps over more loops than this fires the events of this many only.
constexpr int kMaxPassesPerFrame = 100;
} // namespace

// Builds the value list once, on first use, even from const readers. Later edits to `parameters`
// or `states` add no names to it.
void Animator::EnsureParameters() const {
    if (_valuesReady) return;
    _valuesReady = true;
    auto add = [this](const std::string& name, bool value) {
        for (const auto& [n, v] : _values)
            if (n == name) return;
        _values.emplace_back(name, value);
    };
    // Listed parameters go first and the first entry of a name wins, so one listed as true stays
    // true when a condition names it too.
    for (const auto& p : parameters) add(p.name, p.value);
    for (const auto& s : states)
        for (const auto& c : s.conditions) add(c.parameter, false);
}

// The pointer stays valid because nothing is added to `_values` once it has been built.
bool* Animator::FindParameter(const std::string& name) const {
    EnsureParameters();
    for (auto& [n, v] : _values)
        if (n == name) return &v;
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    bool* p = FindParameter(name);
    if (!p) {
        Log::Error("Animator on '" + ObjectPath(GetObject()) + "' has no parameter '" + name + "'");
        return;
    }
    // An unchanged value returns before the choice, so a state entered through Play is not
    // replaced by setting a parameter to what it already is.
    if (*p == value) return;
    *p = value;
    // Not running: the choice is made when it runs again.
    if (_current < 0 || !IsActiveAndEnabled()) return;
    const int s = Choose();
    // When the choice gives the state already playing, its clip runs on without a restart.
    if (s != _current) Enter(s);
}

bool Animator::GetBool(const std::string& name) const {
    const bool* p = FindParameter(name);
    if (!p) {
        Log::Error("Animator on '" + ObjectPath(GetObject()) + "' has no parameter '" + name + "'");
        return false;
    }
    return *p;
}

void Animator::Play(const std::string& stateName) {
    int index = -1;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        Log::Error("Animator on '" + ObjectPath(GetObject()) + "' has no state '" + stateName + "'");
        return;
    }
    if (!IsActiveAndEnabled()) {
        // Only the index is kept; the first Update after enabling takes it in place of the choice.
        _pendingPlay = index;
        return;
    }
    // Drops a choice still waiting for the next Update, which would otherwise replace the state
    // entered here.
    _needsChoice = false;
    _pendingPlay = -1;
    Enter(index);
}

std::string Animator::CurrentState() const {
    return _current >= 0 && _current < static_cast<int>(states.size()) ? states[_current].name : std::string();
}

int Animator::Choose() const {
    if (states.empty()) return -1;
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        // all_of is true for an empty list, so without this an unconditional state would win over
        // every state after it.
        if (s.conditions.empty()) continue;
        const bool all = std::all_of(s.conditions.begin(), s.conditions.end(), [this](const AnimatorCondition& c) {
            const bool* p = FindParameter(c.parameter);
            return p && *p == c.value;
        });
        if (all) return static_cast<int>(i);
    }
    // The first state is the fallback even when it has conditions that don't hold.
    return 0;
}

// Each distinct message is logged once in the animator's life, however often its state is entered
// again.
void Animator::Report(const std::string& problem) {
    if (std::find(_reported.begin(), _reported.end(), problem) != _reported.end()) return;
    _reported.push_back(problem);
    Log::Error("Animator on '" + ObjectPath(GetObject()) + "': " + problem);
}

void Animator::Enter(int state) {
    _current = state;
    _time = 0;
    _fresh = true;
    _finished = false;
    // Tells an Apply or Advance further up the call stack that its bindings and events are gone.
    ++_generation;
    _bindings.clear();
    _events.clear();
    if (state < 0 || state >= static_cast<int>(states.size())) return;
    const AnimatorState& s = states[state];
    Object* self = GetObject();
    for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
        const AnimationTrack& track = s.clip.tracks[i];
        Binding b;
        b.track = i;
        b.property = AnimationProperties::Find(track.property);
        // Paths are resolved on entry, not per frame: a child added later is picked up when the
        // state is entered again.
        Object* target = track.path.empty() ? self : self->FindChild(track.path);
        if (!target) Report("state '" + s.name + "' animates '" + track.path + "', which is not below it");
        if (!b.property) Report("state '" + s.name + "' animates the unknown property '" + track.property + "'");
        b.target = Ref<Object>(target);
        // A binding without target or property is stored as well; Apply skips it.
        _bindings.push_back(b);
    }
    // Sorting indices leaves the clip's own list alone, and events at the same time fire in the
    // order written.
    for (size_t i = 0; i < s.clip.events.size(); ++i) _events.push_back(i);
    std::stable_sort(_events.begin(), _events.end(),
                     [&s](size_t a, size_t b) { return s.clip.events[a].time < s.clip.events[b].time; });
    // `_fresh` is still set after this pose, so events at time 0 fire in the next Advance.
    Apply();
}

void Animator::Apply() {
    if (_current < 0 || _current >= static_cast<int>(states.size())) return;
    const unsigned generation = _generation;
    const int current = _current;
    const Ref<Animator> alive(this);
    // Setting a property may run other components (activation), which may change this animator.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        Binding& b = _bindings[i];
        const AnimationClip& clip = states[current].clip;
        Object* o = b.target.Get();
        if (!o || !b.property || b.track >= clip.tracks.size()) continue;
        AnimValue value;
        // Reads the current value first, so that components the keys leave out are written back
        // unchanged.
        if (!b.property->get(*o, value)) {
            if (!b.reported) {
                b.reported = true;
                Report("'" + o->Path() + "' has no " + b.property->needs + " for the property '" + b.property->name +
                       "'");
            }
            continue;
        }
        clip.tracks[b.track].Sample(_time, value);
        b.property->set(*o, value);
        // `alive` is tested first because `_generation` can't be read once the animator is
        // destroyed. After a new entry `_bindings` holds another state's tracks.
        if (!alive || generation != _generation) return;
    }
}

void Animator::Advance(float dt) {
    if (_current < 0 || _current >= static_cast<int>(states.size()) || _finished) return;
    const int current = _current;
    const AnimationClip& clip = states[current].clip;
    const float length = clip.Length();

    // Events whose time play reaches this frame, in firing order.
    std::vector<size_t> due;
    // The start is normally left out, so an event on a frame boundary fires once: at 0.5 it is due
    // in the step 0.4 to 0.5, but not in 0.5 to 0.6.
    auto collect = [&](float from, float to, bool inclusive) {
        for (size_t i : _events) {
            const float t = clip.events[i].time;
            if ((inclusive ? t >= from : t > from) && t <= to) due.push_back(i);
        }
    };
    bool inclusive = _fresh;
    _fresh = false;
    if (length <= 0) {
        collect(0, 0, inclusive);
        _time = 0;
        _finished = true; // a clip without length has one pose; it can't loop
    } else {
        float from = _time;
        float remaining = std::max(0.f, dt);
        for (int pass = 1;; ++pass) {
            const float to = from + remaining;
            if (to < length) {
                collect(from, to, inclusive);
                _time = to;
                break;
            }
            // Nothing past `length` is collected, so an event placed after an explicit length
            // doesn't fire.
            collect(from, length, inclusive);
            if (!clip.loop) {
                _time = length;
                _finished = true;
                break;
            }
            // With length 1, a step of 0.5 from 0.8 reaches 1.3: this pass takes events up to 1,
            // and the next starts at 0 with 0.3 left and includes events at 0.
            remaining = to - length;
            from = 0;
            inclusive = true;
            // Leaves less than one length, so the next pass is the last and the clip still lands
            // at the right point of its loop.
            if (pass >= kMaxPassesPerFrame) remaining = std::fmod(remaining, length);
        }
    }

    const unsigned generation = _generation;
    const Ref<Animator> alive(this);
    // The pose comes before the handlers, so they see the objects as they are at the new time.
    Apply();
    // A handler may change the state, disable or destroy the animator: the rest of the pass is then off.
    for (size_t i : due) {
        if (!alive || generation != _generation || !IsActiveAndEnabled()) return;
        const auto& events = states[current].clip.events;
        if (i < events.size()) events[i].handlers.Invoke();
    }
}

// The choice waits for Update, so parameters set between enabling and the first update still
// count.
void Animator::OnEnable() {
    // Played before it was enabled, in this same activation: keep that state.
    if (_current < 0) _needsChoice = true;
}

void Animator::Update() {
    if (_needsChoice) {
        _needsChoice = false;
        const int s = _pendingPlay >= 0 ? _pendingPlay : Choose();
        _pendingPlay = -1;
        if (s >= 0) Enter(s);
        // Entering applies a pose, which may have switched this animator off.
        if (!IsActiveAndEnabled()) return;
    }
    if (_current < 0) return;
    const float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A negative speed counts as 0, so clips never run backwards. At speed 0 the events at time 0
    // still fire.
    Advance(dt * std::max(0.f, speed));
}

// Parameter values and a pending Play are kept; only the playing state is dropped.
void Animator::OnDisable() {
    // Enabled again, it starts over from the choice (as a replayed animation).
    _current = -1;
    _needsChoice = false;
    _time = 0;
    _fresh = false;
    _finished = false;
    ++_generation;
    _bindings.clear();
    _events.clear();
}

} // namespace engine
