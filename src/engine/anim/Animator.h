#pragma once
// Animator: bool parameters choose which of a list of states plays; each state plays one clip.
//
//   {"type": "Animator", "parameters": [{"name": "open", "value": false}],
//    "states": [{"name": "Idle", "clip": {...}},
//               {"name": "Open", "conditions": [{"parameter": "open", "value": true}], "clip": {...}}]}
//
// Choice: the first state that has conditions and whose conditions all hold, else the default
// (first) state. A state without conditions is entered only as the default or through Play. The
// choice is made when the animator is enabled (on its next update) and whenever a parameter
// changes; Play(name) enters a state directly and holds it until the next change of a parameter.
// Entering a state (also the current one, through Play) restarts its clip and applies its first pose
// at once. A finished clip that does not loop holds its last pose.
//
// Time: the frame's game time (or real time with useUnscaledTime) times `speed`. Events fire once
// per pass through the clip when play reaches their time, also when a frame jumps over it; a
// looping clip fires them again on each loop (at most 100 loops' worth in one frame). An event at
// time 0 fires on the first update of each pass.
// Parameters are those listed in `parameters` (with their starting value) and any named by a
// condition (starting false); naming another one is an error-log line.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace engine {

struct AnimatorParameter {
    std::string name;
    bool value = false;
    BV_RECORD(AnimatorParameter) {
        t.Field("name", &AnimatorParameter::name);
        t.Field("value", &AnimatorParameter::value);
    }
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
    BV_RECORD(AnimatorCondition) {
        t.Field("parameter", &AnimatorCondition::parameter);
        t.Field("value", &AnimatorCondition::value);
    }
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorCondition> conditions;
    AnimationClip clip;
    BV_RECORD(AnimatorState) {
        t.Field("name", &AnimatorState::name);
        t.Field("conditions", &AnimatorState::conditions, CanBeEmpty);
        t.Field("clip", &AnimatorState::clip);
    }
};

class Animator : public Component {
    BV_COMPONENT(Animator, Component)
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states; // the first is the default
    float speed = 1;
    bool useUnscaledTime = false;

    void SetBool(const std::string& name, bool value);
    [[nodiscard]] bool GetBool(const std::string& name) const;
    // Enters the named state now (on the next enable when the animator is not running).
    void Play(const std::string& stateName);

    // Name of the state playing, empty when none (disabled, or not updated since enabled).
    [[nodiscard]] std::string CurrentState() const;
    // Seconds into the current clip's pass.
    [[nodiscard]] float StateTime() const { return _time; }
    // The current clip does not loop and has reached its end.
    [[nodiscard]] bool IsFinished() const { return _finished; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Binding {
        Ref<Object> target;
        const AnimProperty* property = nullptr;
        size_t track = 0; // index in the current clip
        bool reported = false;
    };
    void EnsureParameters() const;
    bool* FindParameter(const std::string& name) const;
    [[nodiscard]] int Choose() const;
    void Enter(int state);
    void Advance(float dt);
    void Apply();
    void Report(const std::string& problem);

    mutable std::vector<std::pair<std::string, bool>> _values;
    mutable bool _valuesReady = false;
    int _current = -1;
    int _pendingPlay = -1;
    bool _needsChoice = false;
    float _time = 0;
    bool _fresh = false; // the pass has just begun: events at its start time are due
    bool _finished = false;
    unsigned _generation = 0; // counts state entries, so event handlers that change state end the frame's pass
    std::vector<Binding> _bindings;
    std::vector<size_t> _events; // of the current clip, in time order
    std::vector<std::string> _reported;
};

} // namespace engine
