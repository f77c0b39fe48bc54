/*
 * Turns raw window and injected events into the input state of one frame. BeginFrame appends the
 * new events to the queue, clears the per-frame results, drains the queue and then builds the
 * touch list from the pointers it tracks. What can't be shown this frame goes back into the queue
 * for the next. The static Input functions read the current engine's state, so their answers hold
 * until the next BeginFrame.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

void InputState::Inject(const RawEvent& e) {
    _queued.push_back(e);
    // A negative time means unstamped; it gets the current time so that it can be compared with
    // _ignoreBefore.
    if (_queued.back().time < 0) _queued.back().time = SteadySeconds();
}

void InputState::BeginFrame(const std::vector<RawEvent>& events, Vec2i screenSize) {
    const double now = SteadySeconds();
    // New events go behind those already queued, so deferred and injected ones are handled first.
    for (const auto& e : events) {
        _queued.push_back(e);
        if (_queued.back().time < 0) _queued.back().time = now;
    }
    _wheel = {0, 0};
    _touches.clear();
    _keysDown.clear();
    _keysUp.clear();
    _mouseDown = _mouseUp = false;

    auto toScreen = [&](Vec2 p) { return Vec2{p.x, static_cast<float>(screenSize.y) - p.y}; };

    // One phase change per pointer per frame: a press and its release in the same frame are seen on
    // two frames, so a quick tap is never lost.
    std::map<int, TouchPhase> phase;
    // Pointers already pressed, released or cancelled this frame. Down, up, down, up arriving
    // together thus take four frames, one event each.
    std::set<int> changed;
    std::deque<RawEvent> later;
    while (!_queued.empty()) {
        RawEvent e = _queued.front();
        _queued.pop_front();
        const bool pointerEvent = e.type == RawEvent::Type::PointerDown || e.type == RawEvent::Type::PointerUp ||
                                  e.type == RawEvent::Type::PointerCancel || e.type == RawEvent::Type::PointerMove;
        // A pointer that has already changed is not judged here: its next press or release is
        // deferred and meets this test when its turn comes, with its original time.
        if (pointerEvent && !changed.count(e.pointerId)) {
            if (e.type == RawEvent::Type::PointerDown && e.time < _ignoreBefore) {
                _ignored.insert(e.pointerId);
                continue;
            }
            if (_ignored.count(e.pointerId)) {
                if (e.type == RawEvent::Type::PointerDown) {
                    _ignored.erase(e.pointerId); // a new press made after: it counts
                } else {
                    // A move leaves the pointer ignored; its release or cancel is dropped too, but
                    // ends the ignoring.
                    if (e.type != RawEvent::Type::PointerMove) _ignored.erase(e.pointerId);
                    continue;
                }
            }
        }
        switch (e.type) {
        case RawEvent::Type::Wheel:
            _wheel += e.wheel;
            _mouse = toScreen(e.position);
            break;
        case RawEvent::Type::PointerDown:
        case RawEvent::Type::PointerUp:
        case RawEvent::Type::PointerCancel: {
            if (changed.count(e.pointerId)) {
                later.push_back(e);
                break;
            }
            changed.insert(e.pointerId);
            Pointer& p = _pointers[e.pointerId];
            const Vec2 pos = toScreen(e.position);
            if (e.type == RawEvent::Type::PointerDown) {
                p.down = true;
                p.lastPosition = pos;
                p.position = pos;
                phase[e.pointerId] = TouchPhase::Began;
                if (e.pointerId == 0) {
                    _mouseDown = true;
                    _mouseHeld = true;
                }
            } else {
                // lastPosition stays as it was, so the final delta still covers the motion of this
                // frame.
                p.position = pos;
                phase[e.pointerId] = e.type == RawEvent::Type::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
                if (e.pointerId == 0) {
                    _mouseUp = true;
                    _mouseHeld = false;
                }
            }
            if (e.pointerId == 0) _mouse = pos;
            break;
        }
        case RawEvent::Type::PointerMove: {
            // Moves after a press made this frame apply at once; those after a release wait, as
            // they belong behind it.
            if (changed.count(e.pointerId) && phase[e.pointerId] != TouchPhase::Began &&
                phase[e.pointerId] != TouchPhase::Moved) {
                later.push_back(e);
                break;
            }
            Pointer& p = _pointers[e.pointerId];
            p.position = toScreen(e.position);
            if (e.pointerId == 0) _mouse = p.position;
            // A move without a press updates the position but makes no touch, and a Began is not
            // overwritten by Moved.
            if (p.down && !phase.count(e.pointerId)) phase[e.pointerId] = TouchPhase::Moved;
            break;
        }
        case RawEvent::Type::KeyDown:
            // Repeated downs of a held key don't count as new presses. Keys are not deferred: a
            // down and up in one frame set both KeyDown and KeyUp, with KeyHeld false.
            if (!_keysHeld.count(e.key)) _keysDown.insert(e.key);
            _keysHeld.insert(e.key);
            break;
        case RawEvent::Type::KeyUp:
            _keysHeld.erase(e.key);
            _keysUp.insert(e.key);
            break;
        default:
            break;
        }
    }
    _queued = std::move(later);

    // Touches come out in ascending pointer id, so an index may shift between frames while
    // fingerId stays.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        Pointer& p = it->second;
        const int id = it->first;
        auto ph = phase.find(id);
        if (ph == phase.end()) {
            if (p.down) {
                _touches.push_back({id, p.position, {0, 0}, TouchPhase::Stationary});
            }
            ++it;
            continue;
        }
        Touch t{id, p.position, p.position - p.lastPosition, ph->second};
        // Pressed at x = 100 and moved to 110 in one frame, the touch reports 110 with no delta,
        // and the next delta counts from 110.
        if (t.phase == TouchPhase::Began) t.deltaPosition = {0, 0};
        p.lastPosition = p.position;
        _touches.push_back(t);
        // The touch is listed this last time, then its pointer is forgotten.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            p.down = false;
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
}

static InputState& State() { return Engine::Get().InputStateRef(); }

int Input::TouchCount() { return static_cast<int>(State().Touches().size()); }
// An index out of range gives a default Touch, whose phase is Began, so check TouchCount first.
Touch Input::GetTouch(int index) {
    const auto& t = State().Touches();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::Touches() { return State().Touches(); }
// Only button 0 is tracked, fed by pointer 0; other buttons read as false.
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().MouseDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && State().MouseHeld(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().MouseUp(); }
Vec2 Input::MousePosition() { return State().MousePosition(); }
Vec2 Input::MouseScrollDelta() { return State().MouseScrollDelta(); }
bool Input::GetKeyDown(KeyCode key) { return State().KeyDown(key); }
bool Input::GetKey(KeyCode key) { return State().KeyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return State().KeyUp(key); }
void Input::Inject(const RawEvent& e) { State().Inject(e); }

} // namespace engine
