#pragma once
// Easing curves of the usual Penner family: each maps k in [0, 1] to an eased value, 0 at 0 and 1 at
// 1 (Elastic and Back overshoot on the way). `In` starts slowly, `Out` ends slowly, `InOut` both.
//   progress = Easing::Back::Out(t);
namespace services::Easing {

float Linear(float k);

namespace Quadratic {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Quadratic

namespace Cubic {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Cubic

namespace Quartic {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Quartic

namespace Quintic {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Quintic

namespace Sinusoidal {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Sinusoidal

namespace Exponential {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Exponential

namespace Circular {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Circular

namespace Elastic {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Elastic

namespace Back {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Back

namespace Bounce {
float In(float k);
float Out(float k);
float InOut(float k);
} // namespace Bounce

} // namespace services::Easing
