/*
 * Exposes four handlers to data by name and passes each on to the component's own object; no state
 * is kept here, so Toggle follows changes made elsewhere.
 */
#include "engine/ui/ObjectSwitch.h"

#include "engine/core/Object.h"

namespace engine {

BV_REFLECT(ObjectSwitch) {
    t.Handler("Show", &ObjectSwitch::Show);
    t.Handler("Hide", &ObjectSwitch::Hide);
    t.Handler("Toggle", &ObjectSwitch::Toggle);
    t.Handler("SetActive", &ObjectSwitch::SetActive);
}

void ObjectSwitch::Show() { GetObject()->SetActive(true); }
void ObjectSwitch::Hide() { GetObject()->SetActive(false); }
void ObjectSwitch::Toggle() { GetObject()->SetActive(!GetObject()->ActiveSelf()); }
void ObjectSwitch::SetActive(bool active) { GetObject()->SetActive(active); }

} // namespace engine
