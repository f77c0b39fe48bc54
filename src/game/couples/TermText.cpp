#include "game/couples/TermText.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "shell/localisation/Localization.h"

namespace game {

using namespace engine;

BV_REFLECT(TermText) { t.Field("term", &TermText::term); }

void TermText::Refresh() {
    if (auto* label = GetObject()->GetComponent<Text>()) label->text = app::Localization::Get().TermOr(term, term);
}

void TermText::OnEnable() {
    Refresh();
    _subscription = app::Localization::Get().OnLocalizeEvent.Subscribe([this] { Refresh(); });
}

void TermText::OnDisable() { _subscription.Reset(); }

} // namespace game
