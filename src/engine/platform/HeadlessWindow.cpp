/*
 * Queues injected events and hands them all over at the next PollEvents, whose swap leaves the
 * queue empty.
 */
#include "engine/platform/HeadlessWindow.h"

namespace engine {

std::vector<RawEvent> HeadlessWindow::PollEvents() {
    std::vector<RawEvent> events;
    events.swap(_queue);
    return events;
}

void HeadlessWindow::Inject(const RawEvent& event) { _queue.push_back(event); }

void HeadlessWindow::SetSize(Vec2i size) {
    if (size == _size || size.x <= 0 || size.y <= 0) return;
    // Stored before the handler runs, so Size() already gives the new value there.
    _size = size;
    if (_onResize) _onResize(size);
    RawEvent resized;
    resized.type = RawEvent::Type::Resized;
    resized.size = size;
    _queue.push_back(resized);
}

} // namespace engine
