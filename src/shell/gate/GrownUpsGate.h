#pragma once
// The grown-ups' gate: a dialog over everything that names three numbers as words ("seven, two,
// five") and opens the way only after they are pressed on its keypad in that order. A reader passes
// at once; a young child who can't read the words, or taps at random, does not: a wrong press starts
// over with three new numbers. The close button gives up. Texts are localised ("Gate/...").
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <array>
#include <functional>

namespace engine {
class Text;
}

namespace app {

class GrownUpsGate : public engine::Component {
    BV_COMPONENT(GrownUpsGate, engine::Component)
public:
    static constexpr int kNumbers = 3;

    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _hint;
    engine::Ref<engine::Text> _numbers;

    // Shows the gate with new numbers; `onPassed` runs once when they are pressed in order (a
    // gate asked again while shown keeps only the latest request).
    void Ask(std::function<void()> onPassed);
    // Keypad press of 1 to 9.
    void OnDigit(int digit);
    // Gives up: hides the gate, nothing runs.
    void Close();

    [[nodiscard]] bool IsShown() const;
    // The numbers to press, in order (tests and the autoplay tool).
    [[nodiscard]] const std::array<int, kNumbers>& Expected() const { return _expected; }

private:
    void NewNumbers();
    std::array<int, kNumbers> _expected{};
    int _next = 0;
    std::function<void()> _onPassed;
};

} // namespace app
