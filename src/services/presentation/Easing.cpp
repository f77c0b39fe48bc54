/*
 * Computes easing curves as pure functions of k, with no state and no clamping. The polynomial and
 * circular InOut forms double k, run a half-height In below 1, then shift k and finish with a
 * half-height Out, so the halves meet at 0.5. Callers should pass k within [0, 1]: outside it
 * Circular can take the root of a negative number and return NaN.
 */
#include "services/presentation/Easing.h"

#include <cmath>

namespace services::Easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Elastic: amplitude 1, period 0.4 (a tenth of a turn of phase shift).
constexpr float kElasticPeriod = 0.4f;
constexpr float kElasticShift = kElasticPeriod / 4;
// Back: the overshoot that makes the curve dip about 10 %.
constexpr float kBack = 1.70158f;
// Each half of InOut is scaled by 0.5, which would also halve the dip, so it gets a larger
// overshoot, about 2.595.
constexpr float kBackInOut = kBack * 1.525f;
} // namespace

float Linear(float k) { return k; }

namespace Quadratic {
float In(float k) { return k * k; }
float Out(float k) { return k * (2 - k); }
float InOut(float k) {
    k *= 2;
    if (k < 1) return 0.5f * k * k;
    k -= 1;
    // For k = 0.75, k is now 0.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875, the mirror of
    // 0.125 at k = 0.25.
    return -0.5f * (k * (k - 2) - 1);
}
} // namespace Quadratic

namespace Cubic {
float In(float k) { return k * k * k; }
float Out(float k) {
    k -= 1;
    return k * k * k + 1;
}
float InOut(float k) {
    k *= 2;
    if (k < 1) return 0.5f * k * k * k;
    k -= 2;
    return 0.5f * (k * k * k + 2);
}
} // namespace Cubic

namespace Quartic {
float In(float k) { return k * k * k * k; }
float Out(float k) {
    k -= 1;
    // An even power loses the sign of k - 1, so it is subtracted from 1; the odd powers of Cubic
    // and Quintic stay negative and are added.
    return 1 - k * k * k * k;
}
float InOut(float k) {
    k *= 2;
    if (k < 1) return 0.5f * k * k * k * k;
    k -= 2;
    return -0.5f * (k * k * k * k - 2);
}
} // namespace Quartic

namespace Quintic {
float In(float k) { return k * k * k * k * k; }
float Out(float k) {
    k -= 1;
    return k * k * k * k * k + 1;
}
float InOut(float k) {
    k *= 2;
    if (k < 1) return 0.5f * k * k * k * k * k;
    k -= 2;
    return 0.5f * (k * k * k * k * k + 2);
}
} // namespace Quintic

namespace Sinusoidal {
float In(float k) { return 1 - std::cos(k * kPi / 2); }
float Out(float k) { return std::sin(k * kPi / 2); }
float InOut(float k) { return 0.5f * (1 - std::cos(kPi * k)); }
} // namespace Sinusoidal

// The exponential curves never reach their ends on their own: the ends are pinned.
namespace Exponential {
float In(float k) { return k == 0 ? 0 : std::pow(1024.f, k - 1); }
float Out(float k) { return k == 1 ? 1 : 1 - std::pow(2.f, -10 * k); }
float InOut(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    k *= 2;
    if (k < 1) return 0.5f * std::pow(1024.f, k - 1);
    // At k = 0.5 the doubled value is 1, so this gives 0.5 * (2 - 1) = 0.5, where the first half
    // ends.
    return 0.5f * (2 - std::pow(2.f, -10 * (k - 1)));
}
} // namespace Exponential

namespace Circular {
float In(float k) { return 1 - std::sqrt(1 - k * k); }
float Out(float k) {
    k -= 1;
    return std::sqrt(1 - k * k);
}
float InOut(float k) {
    k *= 2;
    if (k < 1) return -0.5f * (std::sqrt(1 - k * k) - 1);
    k -= 2;
    return 0.5f * (std::sqrt(1 - k * k) + 1);
}
} // namespace Circular

namespace Elastic {
float In(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    k -= 1;
    return -(std::pow(2.f, 10 * k) * std::sin((k - kElasticShift) * 2 * kPi / kElasticPeriod));
}
float Out(float k) {
    if (k == 0) return 0;
    // Without this the decaying wave would still add 2^-10 at the end and return about 1.001.
    if (k == 1) return 1;
    return std::pow(2.f, -10 * k) * std::sin((k - kElasticShift) * 2 * kPi / kElasticPeriod) + 1;
}
float InOut(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    k = k * 2 - 1;
    const float wave = std::sin((k - kElasticShift) * 2 * kPi / kElasticPeriod);
    // At the midpoint k is 0 and the wave is -1, so both formulas give 0.5 and the curve has no
    // jump.
    if (k < 0) return -0.5f * std::pow(2.f, 10 * k) * wave;
    return 0.5f * std::pow(2.f, -10 * k) * wave + 1;
}
} // namespace Elastic

namespace Back {
// Negative until k reaches about 0.63: k = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
float In(float k) { return k * k * ((kBack + 1) * k - kBack); }
float Out(float k) {
    k -= 1;
    return k * k * ((kBack + 1) * k + kBack) + 1;
}
float InOut(float k) {
    k *= 2;
    if (k < 1) return 0.5f * (k * k * ((kBackInOut + 1) * k - kBackInOut));
    k -= 2;
    return 0.5f * (k * k * ((kBackInOut + 1) * k + kBackInOut) + 2);
}
} // namespace Back

namespace Bounce {
// Four parabolas, each touching 1 where it meets the next. The offsets subtracted from k centre
// each later arc on its low point, and the added constants are the heights of those points: k =
// 0.5 falls in the second arc and gives about 0.0156 + 0.75 = 0.766. Changing one constant alone
// breaks the joins.
float Out(float k) {
    if (k < 1 / 2.75f) return 7.5625f * k * k;
    if (k < 2 / 2.75f) {
        k -= 1.5f / 2.75f;
        return 7.5625f * k * k + 0.75f;
    }
    if (k < 2.5f / 2.75f) {
        k -= 2.25f / 2.75f;
        return 7.5625f * k * k + 0.9375f;
    }
    k -= 2.625f / 2.75f;
    return 7.5625f * k * k + 0.984375f;
}
float In(float k) { return 1 - Out(1 - k); }
float InOut(float k) { return k < 0.5f ? In(k * 2) * 0.5f : Out(k * 2 - 1) * 0.5f + 0.5f; }
} // namespace Bounce

} // namespace services::Easing
