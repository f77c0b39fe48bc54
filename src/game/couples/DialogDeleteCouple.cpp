#include "game/couples/DialogDeleteCouple.h"

#include "engine/core/Object.h"

namespace game {

BV_REFLECT(DialogDeleteCouple) {
    t.Handler("OnBtnYes", &DialogDeleteCouple::OnBtnYes);
    t.Handler("OnBtnNo", &DialogDeleteCouple::OnBtnNo);
    t.Handler("Hide", &DialogDeleteCouple::Hide);
}

void DialogDeleteCouple::Show(PlayerChoice playerChoice) {
    _playerChoice = std::move(playerChoice);
    GetObject()->SetActive(true);
}

void DialogDeleteCouple::Hide() { GetObject()->SetActive(false); }

void DialogDeleteCouple::Answer(bool need_delete) {
    // Taken first: the callback rebuilds the card list and a second tap must not answer twice.
    PlayerChoice choice = std::move(_playerChoice);
    _playerChoice = nullptr;
    if (choice) choice(need_delete);
    Hide();
}

void DialogDeleteCouple::OnBtnYes() { Answer(true); }
void DialogDeleteCouple::OnBtnNo() { Answer(false); }

} // namespace game
