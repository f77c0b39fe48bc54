/*
 * Checks the window that has no screen, where a test plays the part of the user. Events put in
 * with Inject and size changes made with SetSize share one queue, which PollEvents hands over and
 * empties.
 */
#include "engine/platform/HeadlessWindow.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

RawEvent Pointer(RawEvent::Type type, int id, Vec2 position) {
    RawEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = position;
    return e;
}

TEST(HeadlessWindow, InjectedEventsComeOutOnceInOrder) {
    HeadlessWindow window({1080, 1920});
    EXPECT_TRUE(window.IsHeadless());
    EXPECT_TRUE(window.PollEvents().empty());
    window.Inject(Pointer(RawEvent::Type::PointerDown, 1, {10, 20}));
    window.Inject(Pointer(RawEvent::Type::PointerMove, 1, {15, 25}));
    window.Inject(Pointer(RawEvent::Type::PointerUp, 1, {15, 25}));
    const auto events = window.PollEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, RawEvent::Type::PointerDown);
    EXPECT_EQ(events[1].position, (Vec2{15, 25}));
    // The press and the release carry no check of their position here; only the move does.
    EXPECT_EQ(events[2].type, RawEvent::Type::PointerUp);
    // The first poll took the events, so a second one finds none.
    EXPECT_TRUE(window.PollEvents().empty());
}

TEST(HeadlessWindow, SetSizeResizesTheRendererAndQueuesResized) {
    HeadlessWindow window({100, 200});
    std::vector<Vec2i> handled;
    window.SetResizeHandler([&](Vec2i size) { handled.push_back(size); });
    window.SetSize({300, 400});
    window.SetSize({300, 400}); // unchanged: nothing
    window.SetSize({0, 400});   // not a size: ignored
    EXPECT_EQ(window.Size(), (Vec2i{300, 400}));
    // The handler has already run by now, without a poll, and only for the one call that changed
    // the size.
    EXPECT_EQ(handled, std::vector<Vec2i>{(Vec2i{300, 400})});
    const auto events = window.PollEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, RawEvent::Type::Resized);
    EXPECT_EQ(events[0].size, (Vec2i{300, 400}));
}

} // namespace
} // namespace engine
