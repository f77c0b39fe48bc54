/*
 * Registers the recorder's handlers under the names that bindings refer to.
 */
#include "Recorder.h"

#include "engine/ui/ScrollRect.h"

namespace uitest {

BV_REFLECT(Recorder) {
    t.Handler("OnBool", &Recorder::OnBool);
    t.Handler("OnFloat", &Recorder::OnFloat);
    t.Handler("OnScroll", &Recorder::OnScroll);
}

} // namespace uitest
