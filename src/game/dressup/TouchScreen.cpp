#include "game/dressup/TouchScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <cmath>

namespace game {

using namespace engine;

BV_REFLECT(TouchScreen) {
    t.Field("vTouchStart", &TouchScreen::vTouchStart, RuntimeOnly);
    t.Field("vTouchLastPos", &TouchScreen::vTouchLastPos, RuntimeOnly);
    t.Field("tapTolerancePixels", &TouchScreen::tapTolerancePixels);
    t.Field("bIsDragging", &TouchScreen::bIsDragging, RuntimeOnly);
    t.Field("rootUICanvas", &TouchScreen::rootUICanvas);
}

void TouchScreen::OnAwake() {
    // The tolerance is authored in canvas units: it scales with the UI, and the UI's own drag
    // threshold follows it so that a drag means the same to both.
    if (Canvas* c = rootUICanvas.Get())
        tapTolerancePixels *= c->RootCanvas()->ScaleFactor();
    else
        Log::Error("TouchScreen on '" + GetObject()->Path() + "' needs its root UI canvas");
    if (Engine* e = Engine::TryGet()) e->Events().dragThreshold = std::round(tapTolerancePixels);
}

bool TouchScreen::IsOverUi(Vec2 position) const {
    // Every canvas counts, for touches and the mouse alike: a panel on a canvas of its own (the
    // rating panel) covers the dolls just as the screen's canvas does.
    World* w = World::Current();
    return w && EventSystem::IsPointerOverUi(*w, position);
}

void TouchScreen::TouchBegan(Vec3 p) {
    vTouchStart = vTouchLastPos = p;
    bIsDragging = false;
    if (!IsOverUi(p.XY())) OnTouchDownEvent.Raise(p);
}

void TouchScreen::Moved(Vec3 p, bool mouse) {
    const Vec3 d = p - vTouchStart;
    if (!bIsDragging && d.x * d.x + d.y * d.y > tapTolerancePixels * tapTolerancePixels) bIsDragging = true;
    if (bIsDragging) OnDragEvent.Raise(p - vTouchLastPos, p);
    if (!mouse || bIsDragging) vTouchLastPos = p;
}

void TouchScreen::Ended(Vec3 p, bool mouse) {
    const bool overUi = IsOverUi(p.XY());
    if (!overUi) OnTouchUpEvent.Raise(p);
    if (bIsDragging) {
        if (!mouse || !overUi) OnDragEvent.Raise(p - vTouchLastPos, p);
        bIsDragging = false;
    } else if (!overUi) {
        OnTapEvent.Raise(p);
    }
}

void TouchScreen::Update() {
    const auto& touches = Input::Touches();
    // The engine reports the mouse as touch 0: a finger is any other id.
    const Touch* finger = nullptr;
    for (const Touch& t : touches)
        if (t.fingerId != 0) {
            finger = &t;
            break;
        }
    if (finger) {
        const Vec3 p{finger->position.x, finger->position.y, 0};
        switch (finger->phase) {
        case TouchPhase::Began:
            TouchBegan(p);
            break;
        case TouchPhase::Moved:
            Moved(p, false);
            break;
        case TouchPhase::Ended:
            Ended(p, false);
            break;
        case TouchPhase::Canceled:
            bIsDragging = false;
            if (!IsOverUi(p.XY())) OnCanceledTapEvent.Raise();
            break;
        case TouchPhase::Stationary:
            break;
        }
        return;
    }
    const Vec2 m = Input::MousePosition();
    const Vec3 p{m.x, m.y, 0};
    if (Input::GetMouseButtonDown(0))
        TouchBegan(p);
    else if (Input::GetMouseButton(0))
        Moved(p, true);
    else if (Input::GetMouseButtonUp(0))
        Ended(p, true);
}

} // namespace game
