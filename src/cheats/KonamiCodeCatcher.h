#pragma once
// Recognises swipes and taps and toggles the cheat mode when the last ten equal the access code.
#include "cheats/SwypeType.h"

#include <array>
#include <deque>
#include <functional>

namespace cheats {

struct ScreenPoint {
    float x = 0;
    float y = 0; // grows upwards
};

class KonamiCodeCatcher {
public:
    static constexpr std::size_t CodeLength = 10;
    using Code = std::array<SwypeType, CodeLength>;

    // The smallest move that counts as a swipe: a fifth of the longer screen side.
    [[nodiscard]] static int MinSwypeDistance(int screenWidth, int screenHeight);
    // None for a long diagonal move that passes the minimum on no single axis.
    [[nodiscard]] static SwypeType Classify(ScreenPoint from, ScreenPoint to, int minSwypeDistance);

    KonamiCodeCatcher(Code code, std::function<void()> onCodeMatched);

    void SetScreenSize(int width, int height) { _minSwypeDistance = MinSwypeDistance(width, height); }
    // Fed once per frame with the pointer and whether the screen is pressed.
    void Update(bool pressed, ScreenPoint pointer);
    // Records one gesture; true when the window of the last ten matched (and the callback ran).
    bool Record(SwypeType swype);

    [[nodiscard]] const std::deque<SwypeType>& Swypes() const { return _swypes; }

private:
    Code _konameCodeSwypes;
    std::function<void()> _onCodeMatched;
    std::deque<SwypeType> _swypes;
    bool _lastPressedState = false;
    ScreenPoint _lastMousePosition;
    int _minSwypeDistance = 0;
};

} // namespace cheats
