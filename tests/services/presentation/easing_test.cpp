/*
 * Checks the easing curves as plain functions from progress k to an eased value. One table runs
 * every curve through the shared rules: start at 0, end at 1, stay finite in between, and for
 * InOut pass through one half. A second table pins single points, so that a curve with the right
 * ends but the wrong shape is caught, and the last test measures how far Back.Out goes past 1.
 */
#include "services/presentation/Easing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace Easing = services::Easing;

namespace {

struct Curve {
    const char* name;
    float (*f)(float);
};

// Makes three table entries from one family name, used both as text and as namespace. It has no
// outer braces, so the entries join the surrounding list: Linear and ten families give 31 curves.
#define CURVES(Family)                                                                                                 \
    {#Family ".In", &Easing::Family::In}, {#Family ".Out", &Easing::Family::Out}, {                                    \
#Family ".InOut", &Easing::Family::InOut                                                                       \
    }
const Curve kCurves[] = {
    {"Linear", &Easing::Linear},
    CURVES(Quadratic),
    CURVES(Cubic),
    CURVES(Quartic),
    CURVES(Quintic),
    CURVES(Sinusoidal),
    CURVES(Exponential),
    CURVES(Circular),
    CURVES(Elastic),
    CURVES(Back),
    CURVES(Bounce),
};
#undef CURVES

TEST(EasingCurves, StartAtZeroEndAtOneAndInOutPassesTheMiddle) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0), 0, 1e-6);
        EXPECT_NEAR(c.f(1), 1, 1e-6);
        // The middle check is chosen by the name's ending, so a new InOut curve must keep that
        // suffix or it is skipped.
        if (std::string(c.name).ends_with("InOut")) {
            EXPECT_NEAR(c.f(0.5f), 0.5f, 1e-6);
        }
        // A step of 1/64 is exact in binary, so the sum reaches 1 without rounding and the end
        // point is sampled too.
        for (float k = 0; k <= 1; k += 1.f / 64) EXPECT_TRUE(std::isfinite(c.f(k))) << k;
    }
}

TEST(EasingCurves, KnownValues) {
    const struct {
        const char* name;
        float (*f)(float);
        float k, expected;
    } cases[] = {
        {"Linear", &Easing::Linear, 0.3f, 0.3f},
        {"Quadratic.In", &Easing::Quadratic::In, 0.5f, 0.25f},
        {"Quadratic.Out", &Easing::Quadratic::Out, 0.5f, 0.75f},
        {"Quadratic.InOut", &Easing::Quadratic::InOut, 0.25f, 0.125f},
        {"Cubic.In", &Easing::Cubic::In, 0.5f, 0.125f},
        {"Cubic.Out", &Easing::Cubic::Out, 0.5f, 0.875f},
        {"Quartic.In", &Easing::Quartic::In, 0.5f, 0.0625f},
        {"Quartic.Out", &Easing::Quartic::Out, 0.5f, 0.9375f},
        {"Quintic.In", &Easing::Quintic::In, 0.5f, 0.03125f},
        {"Quintic.InOut", &Easing::Quintic::InOut, 0.75f, 0.984375f},
        {"Sinusoidal.In", &Easing::Sinusoidal::In, 0.5f, 0.2928932f},
        {"Sinusoidal.Out", &Easing::Sinusoidal::Out, 0.5f, 0.7071068f},
        {"Exponential.In", &Easing::Exponential::In, 0.5f, 0.03125f},
        {"Exponential.Out", &Easing::Exponential::Out, 0.5f, 0.96875f},
        {"Circular.In", &Easing::Circular::In, 0.5f, 0.1339746f},
        {"Circular.Out", &Easing::Circular::Out, 0.5f, 0.8660254f},
        {"Elastic.Out", &Easing::Elastic::Out, 0.25f, 1.125f},
        {"Elastic.In", &Easing::Elastic::In, 0.75f, -0.125f},
        {"Back.In", &Easing::Back::In, 0.5f, -0.0876975f},
        {"Back.Out", &Easing::Back::Out, 0.5f, 1.0876975f},
        {"Bounce.Out", &Easing::Bounce::Out, 0.5f, 0.765625f},
        {"Bounce.In", &Easing::Bounce::In, 0.5f, 0.234375f},
        {"Bounce.Out first landing", &Easing::Bounce::Out, 1 / 2.75f, 1.f},
    };
    // In and Out mirror each other: Bounce.In at 0.5 is 1 - 0.765625 = 0.234375, and Elastic.In at
    // 0.75 is 1 - 1.125 = -0.125.
    for (const auto& c : cases) EXPECT_NEAR(c.f(c.k), c.expected, 1e-5) << c.name << " at " << c.k;
}

TEST(EasingCurves, BackOvershootsOnTheWay) {
    float peak = 0;
    // Sampling can miss the exact crest, hence the wide tolerance of 0.005 below.
    for (float k = 0; k <= 1; k += 1.f / 128) peak = std::max(peak, Easing::Back::Out(k));
    EXPECT_NEAR(peak, 1.1f, 0.005f) << "the progress bar overshoots by about a tenth";
}

} // namespace
