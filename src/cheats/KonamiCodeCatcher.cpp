#include "cheats/KonamiCodeCatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cheats {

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
