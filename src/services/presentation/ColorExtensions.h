#pragma once
// Small colour helpers shared by the in-house ad windows and the game.
#include "engine/core/Math.h"

namespace services {

struct ColorExtensions {
    // The colour with its alpha replaced.
    [[nodiscard]] static constexpr engine::Color WithAlpha(engine::Color color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
};

} // namespace services
