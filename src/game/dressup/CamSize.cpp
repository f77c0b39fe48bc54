#include "game/dressup/CamSize.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

BV_REFLECT(CamSize) {
    t.Field("cam", &CamSize::cam);
    t.Field("portret", &CamSize::portret);
    t.Handler("BtnPortret", &CamSize::BtnPortret);
}

void CamSize::Awake() {
    if (!Instance) Instance = this;
}

void CamSize::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void CamSize::BtnPortret() {
    portret = !portret;
    auto* animator = cam ? cam->GetComponent<engine::Animator>() : nullptr;
    if (!animator) {
        engine::Log::Error("CamSize: '" + (cam ? cam->Path() : std::string("(none)")) + "' has no animator");
        return;
    }
    animator->SetBool("camSize", portret);
}

} // namespace game
