#include "cheats/KonamiCodeCatcher.h"

#include "cheats/CheatService.h"
#include "cheats/CheatSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "services/container/Container.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cheats {

BV_REFLECT(KonamiCodeCatcher) { t.Handler("EnableCheats", &KonamiCodeCatcher::EnableCheats); }

int KonamiCodeCatcher::MinSwypeDistance(int screenWidth, int screenHeight) {
    return std::max(screenWidth, screenHeight) / 5;
}

SwypeType KonamiCodeCatcher::Classify(ScreenPoint from, ScreenPoint to, int minSwypeDistance) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const auto min = static_cast<float>(minSwypeDistance);
    if (std::hypot(dx, dy) < min) {
        return SwypeType::Tap;
    }
    // The axis order matters for moves that pass the minimum on two axes.
    if (dx > min) {
        return SwypeType::Right;
    }
    if (dy > min) {
        return SwypeType::Up;
    }
    if (-dx > min) {
        return SwypeType::Left;
    }
    if (-dy > min) {
        return SwypeType::Down;
    }
    return SwypeType::None;
}

KonamiCodeCatcher::KonamiCodeCatcher(Code code, std::function<void()> onCodeMatched)
    : _konameCodeSwypes(code), _onCodeMatched(std::move(onCodeMatched)) {}

void KonamiCodeCatcher::Construct(CheatService& cheatService) {
    _cheatService = &cheatService;
    _onCodeMatched = [this] {
        if (_cheatService) _cheatService->ToggleByCode();
    };
}

void KonamiCodeCatcher::EnableCheats() {
    if (_cheatService) _cheatService->Toggle();
}

void KonamiCodeCatcher::Awake() {
    // Inside the cheat service's own template it serves itself from there: the service is still
    // being made while its tree wakes.
    if (auto* host = GetObject()->GetComponentInParent<CheatService>())
        Construct(*host);
    else if (!_cheatService)
        services::InjectSelf(*this);
    // Without a valid code in the settings the window never matches: the way in stays closed.
    if (auto code = CheatSettings::AccessCode(engine::Engine::Get().GetSettings())) _konameCodeSwypes = *code;
}

void KonamiCodeCatcher::Start() { SetScreenSize(engine::Screen::Width(), engine::Screen::Height()); }

void KonamiCodeCatcher::Update() {
    // The mouse also reads as touch 0; a touch that ended this frame no longer holds the screen.
    bool pressed = engine::Input::GetMouseButton(0);
    bool seen = pressed;
    for (const auto& t : engine::Input::Touches()) {
        if (!seen) _lastPointer = {t.position.x, t.position.y};
        seen = true;
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) pressed = true;
    }
    if (engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0)) {
        const engine::Vec2 m = engine::Input::MousePosition();
        _lastPointer = {m.x, m.y};
    }
    Update(pressed, _lastPointer);
}

void KonamiCodeCatcher::Update(bool pressed, ScreenPoint pointer) {
    if (pressed && !_lastPressedState) {
        _lastMousePosition = pointer;
    } else if (!pressed && _lastPressedState) {
        Record(Classify(_lastMousePosition, pointer, _minSwypeDistance));
    }
    _lastPressedState = pressed;
}

bool KonamiCodeCatcher::Record(SwypeType swype) {
    if (swype == SwypeType::None) {
        return false;
    }
    _swypes.push_back(swype);
    if (_swypes.size() > CodeLength) {
        _swypes.pop_front();
    }
    // The window is never cleared: the next gesture compares it shifted by one.
    if (_swypes.size() != CodeLength || !std::equal(_swypes.begin(), _swypes.end(), _konameCodeSwypes.begin())) {
        return false;
    }
    if (_onCodeMatched) {
        _onCodeMatched();
    }
    return true;
}

} // namespace cheats
