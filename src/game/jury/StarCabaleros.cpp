/*
 * Moves a UI star along a straight line in its parent's anchored coordinates. Start fixes both
 * ends of the line once, and Update places the star from the animated fraction on each call. The
 * star marked isLast then hands control to RaitingManager. The reflection tables for this
 * component and for AccrualRaiting are defined here too.
 */
#include "game/jury/StarCabaleros.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/jury/AccrualRaiting.h"
#include "game/jury/RaitingManager.h"

#include <algorithm>

namespace game {

using namespace engine;

BV_REFLECT(StarCabaleros) {
    t.Field("toPoint", &StarCabaleros::toPoint);
    t.Field("ellapsedPath", &StarCabaleros::ellapsedPath, CanBeZero);
}

BV_REFLECT(AccrualRaiting) {
    t.Field("amount_all_raiting", &AccrualRaiting::amount_all_raiting, CanBeZero);
    t.Handler("DistributionRaiting", &AccrualRaiting::DistributionRaiting);
}

namespace {

// The star's animation drives its path.
const bool kRegistered = [] {
    AnimationProperties::RegisterField("ellapsedPath", &StarCabaleros::ellapsedPath);
    return true;
}();

// Without a RectTransform the object's own position stands in for the centre. A rect with x 100
// and w 40 gives 120.
Vec2 CanvasCentre(Object& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return o.Position().XY();
    const RectF r = rt->CanvasRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

} // namespace

void StarCabaleros::Start() {
    (void)kRegistered;
    auto* rt = GetObject()->GetComponent<RectTransform>();
    if (!rt) return;
    startPos = rt->anchoredPosition;
    _target = startPos;
    if (toPoint) {
        const Vec2 d = CanvasCentre(*toPoint) - CanvasCentre(*GetObject());
        const Vec2 scale = rt->ParentCanvasScale();
        // The offset is in canvas units, so dividing by the parent's scale turns it into anchored
        // units: 300 at scale 1.5 becomes 200. A zero scale leaves that axis undivided.
        _target = startPos + Vec2{scale.x != 0 ? d.x / scale.x : d.x, scale.y != 0 ? d.y / scale.y : d.y};
    }
}

void StarCabaleros::Update() {
    if (_done) return;
    auto* rt = GetObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const float e = std::clamp(ellapsedPath, 0.f, 1.f);
    rt->anchoredPosition = startPos + (_target - startPos) * e;
    if (isLast && ellapsedPath == 1) {
        // Set before the call, so later updates return early and ShowCabaleros is asked for once.
        _done = true;
        if (RaitingManager* show = RaitingManager::Instance()) show->ShowCabaleros();
    }
}

} // namespace game
