// Built only by the test reflection_refuses_a_virtual_component_base, which expects the build to
// fail with the reflection's message. With BV_PROBE_PLAIN_BASE the same component compiles (the
// control, built with everything), so the failure is the reflection's and not a broken snippet.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace probe {

#ifdef BV_PROBE_PLAIN_BASE
class Shared : public engine::Component {
#else
// Reached from a virtual Component part: no static_cast leads from that part to the component.
class Shared : public virtual engine::Component {
#endif
    BV_COMPONENT(Shared, engine::Component)
public:
    int count = 0;
};
BV_REFLECT(Shared) { t.Field("count", &Shared::count); }

} // namespace probe
