/*
 * Holds one pending callback and releases it after three correct digits in a row. Ask stores the
 * callback, draws numbers and shows the dialog; OnDigit compares each press with _expected at
 * _next, and Close drops the request. A stored callback means a request is open, and OnDigit
 * ignores presses without one.
 */
#include "shell/gate/GrownUpsGate.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"
#include "services/presentation/ListExtensions.h"
#include "shell/localisation/Localization.h"

#include <algorithm>
#include <random>
#include <string>

namespace app {

BV_REFLECT(GrownUpsGate) {
    t.Field("_title", &GrownUpsGate::_title, engine::CanBeNull);
    t.Field("_hint", &GrownUpsGate::_hint, engine::CanBeNull);
    t.Field("_numbers", &GrownUpsGate::_numbers);
    t.Handler("OnDigit", &GrownUpsGate::OnDigit);
    t.Handler("Close", &GrownUpsGate::Close);
}

namespace {

const char* const kEnglishNumbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

std::string Term(const Localization* l10n, const std::string& name, const std::string& fallback) {
    return l10n ? l10n->TermOr(name, fallback) : fallback;
}

} // namespace

void GrownUpsGate::Ask(std::function<void()> onPassed) {
    _onPassed = std::move(onPassed);
    NewNumbers();
    GetObject()->SetActive(true);
}

bool GrownUpsGate::IsShown() const { return GetObject()->ActiveInHierarchy(); }

void GrownUpsGate::NewNumbers() {
    // Three different numbers, so that the words can't be read as one repeated key.
    std::array<int, 9> digits = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Taking the first three of a shuffled 1 to 9 rules out repeats: 7, 2, 5, 9... gives _expected
    // {7, 2, 5}.
    std::shuffle(digits.begin(), digits.end(), services::ListExtensions::DefaultRandom());
    std::copy_n(digits.begin(), kNumbers, _expected.begin());
    _next = 0;

    services::Container* container = services::Container::Application();
    const Localization* l10n = container ? container->TryResolve<Localization>() : nullptr;
    if (_title) _title->text = Term(l10n, "Gate/Title", "Ask a grown-up");
    if (_hint) _hint->text = Term(l10n, "Gate/Hint", "Press the numbers in this order:");
    std::string words;
    for (int i = 0; i < kNumbers; ++i) {
        const int d = _expected[static_cast<size_t>(i)];
        if (i) words += ", ";
        // Digits start at 1 and the array at 0, so 7 reads index 6, "seven".
        words += Term(l10n, "Gate/Number" + std::to_string(d), kEnglishNumbers[d - 1]);
    }
    if (_numbers) _numbers->text = words;
}

void GrownUpsGate::OnDigit(int digit) {
    // After a pass _next is 3, one past the end of _expected; the missing callback stops a press
    // here until Ask resets _next.
    if (!IsShown() || !_onPassed) return;
    if (digit != _expected[static_cast<size_t>(_next)]) {
        // The wrong press is not counted towards the new numbers.
        NewNumbers();
        return;
    }
    if (++_next < kNumbers) return;
    // Moved out and cleared before the call, so that a callback which asks the gate again keeps
    // its new request and the dialog it has just shown.
    auto passed = std::move(_onPassed);
    _onPassed = nullptr;
    GetObject()->SetActive(false);
    passed();
}

void GrownUpsGate::Close() {
    _onPassed = nullptr;
    GetObject()->SetActive(false);
}

} // namespace app
