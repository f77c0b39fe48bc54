#pragma once
// The couple choice (the couples screen) as the dress-up screen sees it: leaving a couple puts the
// choice back to its start. Answered by the couples screen; the composition connects them.
namespace game {

class ICoupleChoice {
public:
    virtual ~ICoupleChoice() = default;
    // Doll lists hidden, the couples list shown, the city panel, its OK button, Go and the arrows hidden.
    virtual void ResetDollSelection() = 0;
    // Hides both selection icons and both list arrows.
    virtual void HideSelectionIcons() = 0;
};

} // namespace game
