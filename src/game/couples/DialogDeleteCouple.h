#pragma once
// DialogDeleteCouple: the question whether to delete a couple. Show() keeps one callback; either
// answer calls it once and hides the dialog.
#include "engine/core/Reflection.h"

#include <functional>

namespace game {

class DialogDeleteCouple : public engine::Component {
    BV_COMPONENT(DialogDeleteCouple, engine::Component)
public:
    using PlayerChoice = std::function<void(bool need_delete)>;

    void Show(PlayerChoice playerChoice);
    void Hide();
    void OnBtnYes();
    void OnBtnNo();

private:
    void Answer(bool need_delete);
    PlayerChoice _playerChoice;
};

} // namespace game
