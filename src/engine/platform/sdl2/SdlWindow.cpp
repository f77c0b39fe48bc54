/*
 * Opens the window and turns SDL's event queue into RawEvents. PollEvents drains the queue through
 * Translate, which appends zero or more events for each SDL event and stamps them with the time it
 * happened. Mouse positions go through ToPixels and touch positions are scaled by Size, so both
 * land in the same output pixels. The pressed state of the mouse and of the finger slots carries
 * over between calls: it pairs releases with presses and tells which pointers to cancel when the
 * app goes to the background.
 */
#include "engine/platform/sdl2/SdlWindow.h"

#include <SDL.h>

namespace engine {
namespace {

// Works on key codes, not physical positions, so B follows the user's keyboard layout. A key
// without a case still produces its events, as Other.
KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_b:
        return KeyCode::B;
    default:
        return KeyCode::Other;
    }
}

// The time is left alone here: Translate fills it in for everything it appended.
RawEvent Make(RawEvent::Type type) {
    RawEvent e;
    e.type = type;
    return e;
}

RawEvent Pointer(RawEvent::Type type, int pointerId, Vec2 position) {
    RawEvent e = Make(type);
    e.pointerId = pointerId;
    e.position = position;
    return e;
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const std::string& title, int width, int height, std::string& error) {
    // The game handles Back itself (it quits from the game screens); without this Android
    // finishes the activity before the game sees the key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // No SdlWindow exists yet whose destructor would balance the successful init. The error
        // text is taken first, before another SDL call can replace it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    result->_window = window;
    return result;
}

// The window goes first, while the video subsystem it belongs to is still running.
SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<RawEvent> SdlWindow::PollEvents() {
    std::vector<RawEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, events);
    return events;
}

Vec2i SdlWindow::Size() const {
    Vec2i size;
    SDL_Renderer* renderer = SDL_GetRenderer(_window);
    // SDL reports a render target's size while one is set.
    if (renderer && !SDL_GetRenderTarget(renderer) && SDL_GetRendererOutputSize(renderer, &size.x, &size.y) == 0)
        return size;
    SDL_GetWindowSizeInPixels(_window, &size.x, &size.y);
    return size;
}

float SdlWindow::DisplayDpi() const {
    const int display = SDL_GetWindowDisplayIndex(_window);
    float dpi = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0;
    return dpi;
}

// Scales each axis by output size over window size. In a window 800 wide with an output of 1600, x
// = 100 becomes 200. A window size of zero, as when minimized, gives a factor of 1 instead of a
// division by zero.
Vec2 SdlWindow::ToPixels(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const Vec2i out = Size();
    const float sx = w > 0 ? static_cast<float>(out.x) / w : 1.f;
    const float sy = h > 0 ? static_cast<float>(out.y) / h : 1.f;
    return {windowX * sx, windowY * sy};
}

// Returns the slot held by a finger, or -1. With `claim`, a finger without a slot takes the lowest
// free one: if fingers hold slots 0 and 1 and the first lifts, the next finger down gets slot 0
// again.
int SdlWindow::FingerSlot(long long fingerId, bool claim) {
    // Held slots are searched first, so a second down event for the same finger can't take two
    // slots. An id left in a freed slot is ignored because its flag is off.
    for (int i = 0; i < kMaxFingers; ++i)
        if (_fingerDown[i] && _fingers[i] == fingerId) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (_fingerDown[i]) continue;
        _fingerDown[i] = true;
        _fingers[i] = fingerId;
        return i;
    }
    return -1; // more fingers than anyone uses: the extra ones are ignored
}

void SdlWindow::Translate(const SDL_Event& event, std::vector<RawEvent>& out) {
    // When the event happened, not when it was read: a press made while a slow frame still showed
    // the previous screen is told apart from one made on the new screen.
    const size_t first = out.size();
    // The destructor does the stamping, so it runs however the switch below is left, and touches
    // only events from `first` on; those already in `out` keep their times.
    struct Stamp {
        const SDL_Event& event;
        std::vector<RawEvent>& out;
        size_t first;
        ~Stamp() {
            const double age = static_cast<double>(static_cast<int64_t>(SDL_GetTicks()) -
                                                   static_cast<int64_t>(event.common.timestamp)) /
                               1000.0;
            // SDL's millisecond ticks give only the age, which is then taken off the engine's own
            // clock. An event stamped 5000 and read at tick 5040 is dated 0.04 s ago. A negative
            // age, as after the tick counter wraps, counts as zero, so no event is dated in the
            // future.
            const double when = SteadySeconds() - (age > 0 ? age : 0);
            for (size_t i = first; i < out.size(); ++i) out[i].time = when;
        }
    } stamp{event, out, first};
    using T = RawEvent::Type;
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        out.push_back(Make(T::Quit));
        break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // A release whose press began outside the window (or a second press) has no partner.
        if (down == _mouseDown) break;
        _mouseDown = down;
        // Kept because wheel events and a later cancel report the last known mouse position.
        _mousePosition = ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        out.push_back(Pointer(down ? T::PointerDown : T::PointerUp, 0, _mousePosition));
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        _mousePosition = ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        out.push_back(Pointer(T::PointerMove, 0, _mousePosition));
        break;

    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        RawEvent e = Make(T::Wheel);
        // A flipped wheel reports both axes with the opposite sign; undoing it gives a y of -1 the
        // same meaning as 1 from a normal wheel.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        e.wheel = {flip * static_cast<float>(event.wheel.x), flip * static_cast<float>(event.wheel.y)};
        e.position = _mousePosition;
        out.push_back(e);
        break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches SDL makes up from the mouse would double the mouse's own events.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // Only a press may claim a slot. A move or release of a finger without one, such as one
        // already cancelled, gets -1 and is dropped.
        const int slot = FingerSlot(static_cast<long long>(event.tfinger.fingerId), event.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        const Vec2i size = Size();
        // SDL gives touches as fractions of the window, so they scale straight to output pixels:
        // 0.5 across a width of 1080 is 540.
        const Vec2 position{event.tfinger.x * static_cast<float>(size.x), event.tfinger.y * static_cast<float>(size.y)};
        _fingerPosition[slot] = position;
        const T type = event.type == SDL_FINGERDOWN ? T::PointerDown
                       : event.type == SDL_FINGERUP ? T::PointerUp
                                                    : T::PointerMove;
        // Frees the slot for the next finger; the release below still carries the old pointer id,
        // since `slot` is a local copy.
        if (type == T::PointerUp) _fingerDown[slot] = false;
        out.push_back(Pointer(type, slot + 1, position));
        break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break;
        RawEvent e = Make(event.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp);
        e.key = MapKey(event.key.keysym.sym);
        out.push_back(e);
        break;
    }

    case SDL_WINDOWEVENT:
        if (event.window.windowID != SDL_GetWindowID(_window)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(Make(T::FocusGained));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(Make(T::FocusLost));
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(Make(T::Hidden));
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(Make(T::Shown));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(Make(T::Exposed));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            RawEvent e = Make(T::Resized);
            // Asked afresh because the event's own numbers are in window units, which differ from
            // pixels on a high-DPI display.
            e.size = Size();
            out.push_back(e);
            break;
        }
        default:
            break;
        }
        break;

    case SDL_APP_WILLENTERBACKGROUND:
        // The lifting finger may never be reported once the app is in the background.
        for (int i = 0; i < kMaxFingers; ++i) {
            if (!_fingerDown[i]) continue;
            // With the flag off, a release that does arrive later finds no slot, so the pointer
            // doesn't end twice. The mouse flag below works the same way.
            _fingerDown[i] = false;
            out.push_back(Pointer(T::PointerCancel, i + 1, _fingerPosition[i]));
        }
        if (_mouseDown) {
            _mouseDown = false;
            out.push_back(Pointer(T::PointerCancel, 0, _mousePosition));
        }
        out.push_back(Make(T::Paused));
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.push_back(Make(T::Resumed));
        break;

    default:
        break;
    }
}

// Returns once an event is queued or `ms` milliseconds have passed, without saying which.
void SdlWindow::WaitForEvent(int ms) {
    // A null event leaves the event in the queue for PollEvents.
    SDL_WaitEventTimeout(nullptr, ms);
}

bool SdlWindow::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

} // namespace engine
