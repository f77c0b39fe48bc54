#pragma once
// The desktop (and phone) window: SDL events turned into RawEvents.
// - Positions are in renderer output pixels: window coordinates times output/window size, so
//   high-DPI windows report the pixels that are drawn.
// - The mouse is pointer 0 (left button only); touches are pointer 1 + the finger's index, an index being the lowest
//   one free when the finger went down. The mouse events SDL makes up from touches are dropped,
//   so a tap arrives once.
// - PointerMove is reported for every mouse motion, pressed or not; a consumer that only cares
//   about drags follows its own PointerDown/PointerUp.
// - Key repeats are dropped: KeyDown comes once per press.
// - Going to the background cancels every pointer still down (PointerCancel), then Paused.
// The window owns the SDL video subsystem it started; main thread only.
#include "engine/platform/Window.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlWindow final : public IWindow {
public:
    // Starts SDL video and opens a resizable, high-DPI aware window. nullptr with `error` filled
    // when there is no display or SDL cannot open one.
    static std::unique_ptr<SdlWindow> Create(const std::string& title, int width, int height, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::vector<RawEvent> PollEvents() override;
    void WaitForEvent(int ms) override;
    // Renderer output size in pixels (the window's pixel size before a renderer exists).
    [[nodiscard]] Vec2i Size() const override;
    [[nodiscard]] bool IsHeadless() const override { return false; }
    bool SetClipboardText(const std::string& text) override;

    [[nodiscard]] SDL_Window* Handle() const { return _window; }
    // Display DPI of the display the window is on; 0 when SDL cannot tell.
    [[nodiscard]] float DisplayDpi() const;

    // Turns one SDL event into RawEvents appended to `out` (PollEvents calls this per event).
    void Translate(const SDL_Event& event, std::vector<RawEvent>& out);

private:
    SdlWindow() = default;
    [[nodiscard]] Vec2 ToPixels(float windowX, float windowY) const;
    int FingerSlot(long long fingerId, bool claim);

    static constexpr int kMaxFingers = 10;
    SDL_Window* _window = nullptr;
    long long _fingers[kMaxFingers] = {};
    bool _fingerDown[kMaxFingers] = {};
    Vec2 _fingerPosition[kMaxFingers];
    bool _mouseDown = false;
    Vec2 _mousePosition;
};

} // namespace engine
