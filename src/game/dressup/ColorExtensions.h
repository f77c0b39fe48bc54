#pragma once
#include "engine/core/Math.h"

namespace game {

struct ColorExtensions {
    // The colour with its alpha replaced.
    [[nodiscard]] static constexpr engine::Color WithAlpha(engine::Color color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
};

} // namespace game
