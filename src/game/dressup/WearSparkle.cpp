/*
 * Shows one reusable child object for a moment over a point in the world. Awake builds it hidden,
 * Play works out the middle of a worn copy and hands it to PlayAt, and PlayAt restarts the routine
 * that animates it. Whether that child is active is also the answer to Playing.
 */
#include "game/dressup/WearSparkle.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/EquippableItem.h"
#include "services/presentation/Animate.h"
#include "services/presentation/Easing.h"
#include "shell/presentation/FeedbackLayer.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

namespace {
// The orthographic size the sparkle's art is drawn for.
constexpr float kReferenceOrthoSize = 9.6f;
} // namespace

BV_REFLECT(WearSparkle) {
    t.Field("sprite", &WearSparkle::sprite);
    t.Field("duration", &WearSparkle::duration);
    t.Field("sortingOrder", &WearSparkle::sortingOrder, CanBeNegative | CanBeZero);
    t.Field("scale", &WearSparkle::scale);
}

void WearSparkle::Awake() {
    Object* shown = Object::Create("Sparkle", GetObject());
    shown->layer = app::kFeedbackLayer;
    auto* renderer = shown->AddComponent<SpriteRenderer>();
    // The sprite is handed over once, so it must be set before Awake runs.
    renderer->sprite = sprite;
    renderer->sortingOrder = sortingOrder;
    shown->SetActive(false);
    _shown = shown;
}

void WearSparkle::OnDisable() {
    if (Object* shown = _shown.Get()) shown->SetActive(false);
}

bool WearSparkle::Playing() const { return _shown && _shown->ActiveSelf(); }

void WearSparkle::Play(const EquippableItem& copy) {
    // The middle of everything the copy draws (a garment may be several sprites).
    bool any = false;
    Vec2 lo, hi;
    for (SpriteRenderer* r : copy.GetObject()->GetComponentsInChildren<SpriteRenderer>()) {
        Vec2 min, size;
        if (!r->Enabled() || !r->WorldBounds(min, size)) continue;
        const Vec2 max{min.x + size.x, min.y + size.y};
        // Boxes (0,0)-(2,2) and (4,1)-(6,5) join to (0,0)-(6,5), middle (3, 2.5); with nothing
        // drawn the copy's own position serves.
        lo = any ? Vec2{std::min(lo.x, min.x), std::min(lo.y, min.y)} : min;
        hi = any ? Vec2{std::max(hi.x, max.x), std::max(hi.y, max.y)} : max;
        any = true;
    }
    PlayAt(any ? Vec2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2} : copy.GetObject()->Position().XY());
}

void WearSparkle::PlayAt(Vec2 world) {
    Object* shown = _shown.Get();
    if (!shown || !sprite || !GetObject()->ActiveInHierarchy()) return;
    // The earlier run is stopped first, or its last line would hide the sparkle halfway through
    // the new one.
    StopRoutine(_running);
    shown->SetPosition({world.x, world.y, 0});
    shown->SetActive(true);
    _running = StartRoutine(Run());
}

Routine WearSparkle::Run() {
    Object* shown = _shown.Get();
    auto* renderer = shown->GetComponent<SpriteRenderer>();
    const Camera* cam = Camera::Main();
    // At orthographic size 4.8 the factor is 0.5, which keeps the size on screen the same.
    const float size = scale * (cam ? cam->orthographicSize / kReferenceOrthoSize : 1.f);
    auto show = [shown, renderer, size](float, float t) {
        // Pops up in the first third, turns a little, fades out in the last half.
        const float grow = services::Easing::Back::Out(std::min(1.f, t * 3));
        const float k = size * (0.4f + 0.6f * grow);
        shown->localScale = {k, k, 1};
        shown->localRotation = 20 * t;
        renderer->color.a = t < 0.5f ? 1.f : 1.f - services::Easing::Quadratic::In((t - 0.5f) * 2);
    };
    // The last run left the sprite turned and transparent; this sets the opening pose before the
    // first wait.
    show(0, 0);
    co_await services::Animate::DoScaledTime(duration, show);
    shown->SetActive(false);
}

} // namespace game
