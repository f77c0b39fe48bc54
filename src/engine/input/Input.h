#pragma once
// Touch, mouse and keys, gathered once per frame from the window's events or from injected ones
// (tests, the autoplay tool). Positions are screen pixels with the origin at the bottom-left.
// The mouse also reads as touch 0 so that desktop play works like a phone.
#include "engine/core/Math.h"
#include "engine/platform/Window.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    // Feeds the raw events of one frame (positions top-left origin, as windows report them).
    void BeginFrame(const std::vector<RawEvent>& events, Vec2i screenSize);
    // Events queued for later frames (injected input, or a press and release seen in one frame).
    void Inject(const RawEvent& e);
    // Presses made before `time` (SteadySeconds) that have not been seen yet are dropped, with
    // their moves and release: they were made on what the screen showed before (a click changed it),
    // so they never act on what it shows now.
    void IgnorePressesMadeBefore(double time) { _ignoreBefore = time; }
    [[nodiscard]] bool HasQueued() const { return !_queued.empty(); }

    [[nodiscard]] const std::vector<Touch>& Touches() const { return _touches; }
    [[nodiscard]] bool MouseDown() const { return _mouseDown; }
    [[nodiscard]] bool MouseHeld() const { return _mouseHeld; }
    [[nodiscard]] bool MouseUp() const { return _mouseUp; }
    [[nodiscard]] Vec2 MousePosition() const { return _mouse; }
    // Wheel notches of this frame (x to the right, y away from the user).
    [[nodiscard]] Vec2 MouseScrollDelta() const { return _wheel; }
    [[nodiscard]] bool KeyDown(KeyCode k) const { return _keysDown.count(k) > 0; }
    [[nodiscard]] bool KeyHeld(KeyCode k) const { return _keysHeld.count(k) > 0; }
    [[nodiscard]] bool KeyUp(KeyCode k) const { return _keysUp.count(k) > 0; }

private:
    struct Pointer {
        Vec2 position;
        Vec2 lastPosition;
        bool down = false;
    };
    std::deque<RawEvent> _queued;
    std::map<int, Pointer> _pointers;
    std::vector<Touch> _touches;
    std::set<KeyCode> _keysDown, _keysHeld, _keysUp;
    bool _mouseDown = false, _mouseHeld = false, _mouseUp = false;
    Vec2 _mouse;
    Vec2 _wheel;
    double _ignoreBefore = -1;
    std::set<int> _ignored; // pointers whose press was dropped, until their release
};

// The engine's input of the current frame.
class Input {
public:
    [[nodiscard]] static int TouchCount();
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static const std::vector<Touch>& Touches();
    [[nodiscard]] static bool GetMouseButtonDown(int button = 0);
    [[nodiscard]] static bool GetMouseButton(int button = 0);
    [[nodiscard]] static bool GetMouseButtonUp(int button = 0);
    [[nodiscard]] static Vec2 MousePosition();
    [[nodiscard]] static Vec2 MouseScrollDelta();
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    // Queues an event as if the window had delivered it (top-left origin pixels).
    static void Inject(const RawEvent& e);
};

} // namespace engine
