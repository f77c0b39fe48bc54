#pragma once
#include <cstdint>

namespace cheats {

// A gesture recognised on the screen; the values are stored in settings, so they stay fixed.
enum class SwypeType : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, Tap = 5 };

} // namespace cheats
