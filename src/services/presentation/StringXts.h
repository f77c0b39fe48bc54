#pragma once
// Debug log calls left in the game code. They write nothing, in any build: callers rely on them
// emitting no line.
namespace services::StringXts {

template <class V> void LogEditor([[maybe_unused]] const V& value) {}

template <class V, class C> void LogEditor([[maybe_unused]] const V& value, [[maybe_unused]] const C& color) {}

} // namespace services::StringXts
