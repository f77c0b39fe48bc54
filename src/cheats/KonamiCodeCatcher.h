#pragma once
// Recognises swipes and taps and toggles the cheat mode when the last ten equal the access code.
#include "cheats/SwypeType.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <array>
#include <deque>
#include <functional>

namespace cheats {

struct ScreenPoint {
    float x = 0;
    float y = 0; // grows upwards
};

class CheatService;

// As a scene component it reads the engine's input every frame (touch or the primary mouse
// button) and toggles the injected cheat service; the code comes from the settings.
class KonamiCodeCatcher : public engine::Component {
    BV_COMPONENT(KonamiCodeCatcher, engine::Component)
public:
    static constexpr std::size_t CodeLength = 10;
    using Code = std::array<SwypeType, CodeLength>;

    // The smallest move that counts as a swipe: a fifth of the longer screen side.
    [[nodiscard]] static int MinSwypeDistance(int screenWidth, int screenHeight);
    // None for a long diagonal move that passes the minimum on no single axis.
    [[nodiscard]] static SwypeType Classify(ScreenPoint from, ScreenPoint to, int minSwypeDistance);

    KonamiCodeCatcher() = default;
    KonamiCodeCatcher(Code code, std::function<void()> onCodeMatched);

    void Construct(CheatService& cheatService);
    // Toggles the cheat service (bound to controls).
    void EnableCheats();

    void SetScreenSize(int width, int height) { _minSwypeDistance = MinSwypeDistance(width, height); }
    // Fed once per frame with the pointer and whether the screen is pressed.
    void Update(bool pressed, ScreenPoint pointer);
    // Records one gesture; true when the window of the last ten matched (and the callback ran).
    bool Record(SwypeType swype);

    [[nodiscard]] const std::deque<SwypeType>& Swypes() const { return _swypes; }
    [[nodiscard]] int MinSwypeDistance() const { return _minSwypeDistance; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Code _konameCodeSwypes{};
    CheatService* _cheatService = nullptr;
    ScreenPoint _lastPointer;
    std::function<void()> _onCodeMatched;
    std::deque<SwypeType> _swypes;
    bool _lastPressedState = false;
    ScreenPoint _lastMousePosition;
    int _minSwypeDistance = 0;
};

} // namespace cheats
