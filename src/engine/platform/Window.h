#pragma once
// Window and raw input events, as the desktop or headless host delivers them.
#include "engine/core/Math.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace engine {

enum class KeyCode { None, Escape, Back, Enter, Space, Left, Right, Up, Down, F1, F2, F3, B, Other };

struct RawEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel, // finger or mouse, pixels
        KeyDown,
        KeyUp,
        Quit,
        FocusGained,
        FocusLost,
        Paused,
        Resumed,
        Resized,
        Wheel,  // mouse wheel or trackpad scroll at `position`
        Hidden, // the window can't be seen (minimised, hidden): nothing is drawn
        Shown,  // it can again
        Exposed // the system lost what the window showed: the next frame is drawn whole
    };
    Type type = Type::Quit;
    int pointerId = 0; // 0 for the mouse, finger index for touches
    Vec2 position;     // pixels, origin top-left, y down
    KeyCode key = KeyCode::None;
    Vec2i size; // Resized: new output size
    Vec2 wheel; // Wheel: notches, x to the right, y away from the user
    // When it happened, in SteadySeconds(); negative: when it was taken in.
    double time = -1;
};

// Seconds on the steady clock: the time base of RawEvent::time.
[[nodiscard]] inline double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class IWindow {
public:
    virtual ~IWindow() = default;
    // Takes every event that arrived since the last call.
    virtual std::vector<RawEvent> PollEvents() = 0;
    [[nodiscard]] virtual Vec2i Size() const = 0;
    [[nodiscard]] virtual bool IsHeadless() const = 0;
    // Waits up to `ms` milliseconds or until an event arrives, whichever comes first; the event
    // stays for the next PollEvents.
    virtual void WaitForEvent(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Puts text on the system clipboard; false where there is none (headless runs).
    virtual bool SetClipboardText(const std::string& /*text*/) { return false; }
};

} // namespace engine
