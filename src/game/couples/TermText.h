#pragma once
// TermText: shows one localisation term on the Text of its object, in the current language, and
// follows language changes. For the fixed labels of the couples screen.
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <string>

namespace app {
class Localization;
}

namespace game {

class TermText : public engine::Component {
    BV_COMPONENT(TermText, engine::Component)
public:
    std::string term;

    // Receives the game's localisation.
    void Construct(app::Localization& l10n) { _l10n = &l10n; }

    void Refresh();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    app::Localization* _l10n = nullptr;
    engine::Subscription _subscription;
};

} // namespace game
