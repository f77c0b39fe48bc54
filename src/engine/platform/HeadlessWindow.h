#pragma once
// The window of headless runs (tests, autoplay, screenshots): no SDL, no display. Events are
// injected by whoever drives the run and come out of the next PollEvents in order.
#include "engine/platform/Window.h"

#include <functional>
#include <vector>

namespace engine {

class HeadlessWindow final : public IWindow {
public:
    explicit HeadlessWindow(Vec2i size) : _size(size) {}

    std::vector<RawEvent> PollEvents() override;
    [[nodiscard]] Vec2i Size() const override { return _size; }
    [[nodiscard]] bool IsHeadless() const override { return true; }

    // Queued for the next PollEvents, as a real window would deliver it.
    void Inject(const RawEvent& event);
    // Changes the size as a resized window would: the resize handler (the headless renderer)
    // follows at once and a Resized event is queued. Nothing happens when the size is unchanged or
    // not positive.
    void SetSize(Vec2i size);
    void SetResizeHandler(std::function<void(Vec2i)> handler) { _onResize = std::move(handler); }

private:
    Vec2i _size;
    std::vector<RawEvent> _queue;
    std::function<void(Vec2i)> _onResize;
};

} // namespace engine
