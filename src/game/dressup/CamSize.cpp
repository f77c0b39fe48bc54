/*
 * Flips the portrait flag at each button press and passes it to the camera's animator, which
 * carries out the change of framing.
 */
#include "game/dressup/CamSize.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "services/container/ScreenHub.h"

namespace game {

BV_REFLECT(CamSize) {
    t.Field("cam", &CamSize::cam);
    t.Field("portret", &CamSize::portret);
    t.Handler("BtnPortret", &CamSize::BtnPortret);
}

CamSize* CamSize::Instance() { return services::CurrentScreen<CamSize>(); }

// Instance looks among the joined screens, so it can find this switch only after this call.
void CamSize::Construct(services::ScreenHub& screens) { screens.Join(*this); }

void CamSize::Awake() { services::InjectSelf(*this); }

void CamSize::BtnPortret() {
    portret = !portret;
    auto* animator = cam ? cam->GetComponent<engine::Animator>() : nullptr;
    // An unset `cam` and an object without an animator both end here; the log shows "(none)" for
    // the first and the path for the second.
    if (!animator) {
        engine::Log::Error("CamSize: '" + (cam ? cam->Path() : std::string("(none)")) + "' has no animator");
        return;
    }
    animator->SetBool("camSize", portret);
}

} // namespace game
