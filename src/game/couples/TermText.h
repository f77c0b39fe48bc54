#pragma once
// TermText: shows one localisation term on the Text of its object, in the current language, and
// follows language changes. For the fixed labels of the couples screen.
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <string>

namespace game {

class TermText : public engine::Component {
    BV_COMPONENT(TermText, engine::Component)
public:
    std::string term;

    void Refresh();
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription _subscription;
};

} // namespace game
