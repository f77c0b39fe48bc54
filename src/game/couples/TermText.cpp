/*
 * Writes the translation of one term into the Text beside it, on activation and again at each
 * language change until it is disabled.
 */
#include "game/couples/TermText.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"
#include "shell/localisation/Localization.h"

namespace game {

using namespace engine;

BV_REFLECT(TermText) { t.Field("term", &TermText::term); }

void TermText::Awake() { services::InjectSelf(*this); }

void TermText::Refresh() {
    if (!_l10n) return; // not composed: the authored text stays
    if (auto* label = GetObject()->GetComponent<Text>()) label->text = _l10n->TermOr(term, term);
}

void TermText::OnEnable() {
    // Catches up with a language change that came while this was disabled and unsubscribed.
    Refresh();
    if (_l10n) _subscription = _l10n->OnLocalizeEvent.Subscribe([this] { Refresh(); });
}

void TermText::OnDisable() { _subscription.Reset(); }

} // namespace game
